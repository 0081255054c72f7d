// A real HTTPS server on 127.0.0.1 for the download tests: a certificate made by openssl when
// the server starts (trusted by pointing HttpSettings::caFile at it), handlers per path, and
// answers that misbehave on purpose (slow, cut short, huge). It runs on its own threads;
// the game's side still sees everything on its main thread through the frame loop's poll.
#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zk::testnet {

class TestHttpsServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    TestHttpsServer() {
        dir_ = std::filesystem::temp_directory_path() /
               ("zk-https-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
        cert_ = (dir_ / "cert.pem").string();
        key_ = (dir_ / "key.pem").string();
        const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
                                " -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout '" +
                                key_ + "' -out '" + cert_ + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str());
        if (!server_->is_valid()) return;
        // Short keep-alive: the game's client keeps connections open, and a closing server
        // would otherwise wait out the default five seconds for each.
        server_->set_keep_alive_timeout(1);
        server_->set_read_timeout(1, 0);
        server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits_;
            Handler h;
            {
                std::lock_guard<std::mutex> lock(mu_);
                auto it = handlers_.find(req.path);
                if (it != handlers_.end()) h = it->second;
            }
            if (h)
                h(req, res);
            else
                res.status = 404;
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~TestHttpsServer() {
        closing_ = true;
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    bool ok() const { return port_ > 0; }
    const std::string& caFile() const { return cert_; }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    int hits() const { return hits_; }

    void On(const std::string& path, Handler h) {
        std::lock_guard<std::mutex> lock(mu_);
        handlers_[path] = std::move(h);
    }
    void Serve(const std::string& path, std::string body, const std::string& type = "application/octet-stream",
               int status = 200) {
        On(path, [body = std::move(body), type, status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, type.c_str());
        });
    }
    // Answers after `seconds`, or at once when the server is closing.
    void ServeSlowly(const std::string& path, double seconds, std::string body = "late") {
        On(path, [this, seconds, body = std::move(body)](const httplib::Request&, httplib::Response& res) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < until && !closing_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(body, "text/plain");
        });
    }
    // Promises `declared` bytes, sends `sent` of them and drops the connection.
    void ServeTruncated(const std::string& path, size_t declared, size_t sent) {
        On(path, [declared, sent](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(declared, "application/octet-stream",
                                     [sent](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= sent) return false;
                                         std::string chunk(sent - offset, 'x');
                                         sink.write(chunk.data(), chunk.size());
                                         return true;
                                     });
        });
    }
    void Close() {
        closing_ = true;
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }

private:
    static inline std::atomic<int> counter_{0};
    std::filesystem::path dir_;
    std::string cert_, key_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> hits_{0};
    std::atomic<bool> closing_{false};
    std::mutex mu_;
    std::map<std::string, Handler> handlers_;
};

}  // namespace zk::testnet
