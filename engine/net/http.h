// HTTP for the game's downloads (the cross-promotion's descriptor and pictures, the remote ad
// ids): one GET per request object, awaited in a task and finished on the main thread by the
// frame loop's poll, so a slow or silent server never holds a frame up.
//
//   auto req = Http::Of().Get(url);
//   co_await WaitFor(req);
//   if (!req->success) Debug::LogError("download failed: " + req->error);
//
// Only https addresses are fetched, with the server's certificate verified; plain http to the
// machine itself is let through only when a test turns it on. Each request ends: on success,
// on an error, on its timeout, or when its body passes the size cap. On the desktop the
// requests run over libcurl's multi interface; in the browser over the page's fetch, where a
// server of another origin must allow the page's origin (Access-Control-Allow-Origin).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/task.h"
#include "engine/core/world.h"

namespace zk {

struct HttpSettings {
    // The whole request, connecting included; and the connecting alone.
    double timeoutSeconds = 30.0;
    double connectTimeoutSeconds = 10.0;
    // A body larger than this ends the request as a failure, without keeping more of it.
    size_t maxBodyBytes = 4u << 20;
    // Certificates trusted in place of the system's (tests trust their own server this way).
    std::string caFile;
    // Tests only: plain http to 127.0.0.1, ::1 or localhost is fetched too.
    bool allowLoopbackHttp = false;
    // Nothing leaves the machine: every request fails at once with "offline" (zelkora --offline,
    // for test runs that must not reach the network).
    bool offline = false;
};

// One GET. Its fields are written once, on the main thread, when it ends.
class HttpRequest final : public AsyncOperation {
public:
    // The room for its error is made with it, so that a request failing (a long curl message)
    // costs the frame it ends in nothing.
    explicit HttpRequest(std::string address) : url(std::move(address)) { error.reserve(kErrorRoom); }
    static constexpr size_t kErrorRoom = 256;
    bool IsDone() const override { return done; }

    std::string url;
    bool done = false;
    // A 2xx answer arrived whole; anything else (no answer, 404, 500, too large) is a failure.
    bool success = false;
    long status = 0;     // the HTTP status, 0 when no answer came
    std::string error;   // why it failed, printable; empty on success
    std::string body;    // the bytes as received (kept on failure only up to the cap)

    const std::string& text() const { return body; }
    std::span<const uint8_t> bytes() const {
        return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
    }
    // Ends the request (the backends call this once).
    void Finish(bool ok, long httpStatus, std::string_view why);
};

// What moves the requests: libcurl on the desktop, fetch in the browser.
class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    virtual void Start(std::shared_ptr<HttpRequest> request, const HttpSettings& settings) = 0;
    virtual void Poll() = 0;
    virtual size_t InFlight() const = 0;
};
std::unique_ptr<HttpBackend> MakePlatformHttpBackend();

// The world's HTTP client, polled at the start of every frame.
class Http final : public EngineSystem {
public:
    Http();
    ~Http() override;

    static Http& Of() { return World::Current().GetSystem<Http>(); }

    HttpSettings settings;

    // Starts a GET. An address the rules refuse gives a request that has already failed.
    std::shared_ptr<HttpRequest> Get(const std::string& url);
    // Moves every request on without waiting; finished ones become done.
    void Poll();
    size_t InFlight() const;

    // Why `url` is not fetched ("" when it is): not https (plain http only to the machine itself
    // with `allowLoopbackHttp`), no host, spaces or control characters in it.
    static std::string RefusalOf(const std::string& url, bool allowLoopbackHttp);

    void BeginFrame() override { Poll(); }

private:
    std::unique_ptr<HttpBackend> backend_;
};

// `text` made safe for a URL's query value: everything but letters, digits and -._~ as %XX.
std::string UrlEncode(const std::string& text);

}  // namespace zk
