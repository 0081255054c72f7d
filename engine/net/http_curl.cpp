// The desktop's requests: libcurl's multi interface, moved on by a poll that never waits.
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/net/http.h"

namespace zk {
namespace {

// What curl writes into while one request runs. Curl keeps raw pointers to this object and to
// `errorText`, so it must stay at one address until the easy handle is cleaned up.
struct Transfer {
    std::shared_ptr<HttpRequest> request;
    size_t cap = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Curl's write callback; any return other than `n` aborts the transfer. A chunk that would pass
// the cap is refused whole: with a cap of 10 bytes and 8 held, a chunk of 3 makes 11, so nothing
// is appended.
size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->request->body.size() + n > t->cap) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->request->body.append(data, n);
    return n;
}

// Drops fractions of a millisecond: 1.5 gives 1500. Curl reads 0 as no limit for the whole
// request, and as its own default for connecting.
long Millis(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0) : 0; }

// The machine itself is never reached through a proxy the environment names.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // Setting CURLOPT_NOPROXY makes curl ignore these variables, so their value is appended by
    // hand. The first one that is not empty wins, the lower-case name before the upper-case one.
    for (const char* var : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(var); v && *v) {
            list += ",";
            list += v;
            break;
        }
    return list;
}

class CurlBackend final : public HttpBackend {
public:
    CurlBackend() {
        // Curl's global setup is per process, so later backends must not repeat it.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
    }
    ~CurlBackend() override {
        // Each easy handle leaves the multi handle and is cleaned up before the multi handle
        // itself goes. Requests still running end as failures, so none is left waiting.
        for (auto& [easy, t] : transfers_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            t->request->Finish(false, 0, "cancelled: the game is closing");
        }
        if (multi_) curl_multi_cleanup(multi_);
    }

    void Start(std::shared_ptr<HttpRequest> request, const HttpSettings& s) override {
        // `multi_` is null when its creation failed; every request then ends here at once.
        CURL* easy = multi_ ? curl_easy_init() : nullptr;
        if (!easy) {
            request->Finish(false, 0, "cannot start a request");
            return;
        }
        auto t = std::make_unique<Transfer>();
        // `request` is empty after this move; use `t->request` from here on.
        t->request = std::move(request);
        t->cap = s.maxBodyBytes;
        const char* protocols = s.allowLoopbackHttp ? "http,https" : "https";
        curl_easy_setopt(easy, CURLOPT_URL, t->request->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
        // A redirect may lead only to https, even when the first address was allowed to be
        // loopback http.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Keeps curl from using signals for its timeouts, which is not sound in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(s.timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(s.connectTimeoutSeconds));
        // Stops early when the server announces a length over the cap; `Receive` catches bodies
        // whose length was not announced.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!s.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, s.caFile.c_str());
        const std::string noProxy = NoProxyList();
        curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Zelkora");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            t->request->Finish(false, 0, "cannot start a request");
            return;
        }
        transfers_.emplace(easy, std::move(t));
    }

    void Poll() override {
        if (transfers_.empty()) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        // `msg` is no longer valid once its handle is removed, so the handle and result are copied
        // out first.
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it = transfers_.find(easy);
            if (it == transfers_.end()) continue;
            // Taken off the map before finishing, so `InFlight` no longer counts it; the local `t`
            // keeps the error text alive until `Finish` returns.
            std::unique_ptr<Transfer> t = std::move(it->second);
            transfers_.erase(it);
            long status = 0;
            // Must be read before the cleanup below; it stays 0 when no answer came.
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            Finish(*t, code, status);
        }
    }

    size_t InFlight() const override { return transfers_.size(); }

private:
    static void Finish(Transfer& t, CURLcode code, long status) {
        // Tested first, because a chunk refused by `Receive` also comes back as a curl write
        // error, whose message would hide the real reason.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            t.request->body.clear();
            t.request->Finish(false, status,
                              "the answer is larger than " + std::to_string(t.cap) + " bytes");
            return;
        }
        if (code != CURLE_OK) {
            const std::string_view why = t.errorText[0] ? std::string_view(t.errorText) : curl_easy_strerror(code);
            t.request->Finish(false, status, why);
            return;
        }
        // Curl counts a 404 as a completed transfer, so the status decides here; the body received
        // with it is kept.
        if (status < 200 || status > 299) {
            t.request->Finish(false, status, "HTTP status " + std::to_string(status));
            return;
        }
        t.request->Finish(true, status, "");
    }

    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<HttpBackend> MakePlatformHttpBackend() { return std::make_unique<CurlBackend>(); }

}  // namespace zk
#endif
