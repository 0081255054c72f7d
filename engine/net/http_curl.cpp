// The desktop's requests: libcurl's multi interface, moved on by a poll that never waits.
// libcurl is opened (dlopen) with the first request, not linked: it brings a TLS stack and a
// dozen libraries with it (about 5.6 MiB resident at start in a window on Debian), and a
// session that never downloads anything (no consent, offline, a menu left alone) needs none
// of it. A machine without libcurl still plays; its requests fail with the reason.
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>

#include "engine/net/http.h"

namespace zk {
namespace {

// The libcurl calls the backend makes, looked up once in the opened library.
struct CurlApi {
    CURLcode (*globalInit)(long) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    CURLMcode (*multiAdd)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemove)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    std::string error;  // why it could not be opened; empty once it is
};

// Opens libcurl and starts it, once per process, on the first call; the library stays open.
const CurlApi& Curl() {
    static CurlApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = nullptr;
        std::string why;
        for (const char* name : {"libcurl.so.4", "libcurl.so"}) {
            lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (lib) break;
            if (const char* e = dlerror(); e && why.empty()) why = e;
        }
        if (!lib) {
            api.error = "libcurl is not installed (" + why + ")";
            return;
        }
        bool all = true;
        auto get = [&](auto& fn, const char* symbol) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol));
            if (!fn) all = false;
        };
        get(api.globalInit, "curl_global_init");
        get(api.multiInit, "curl_multi_init");
        get(api.multiCleanup, "curl_multi_cleanup");
        get(api.multiAdd, "curl_multi_add_handle");
        get(api.multiRemove, "curl_multi_remove_handle");
        get(api.multiPerform, "curl_multi_perform");
        get(api.multiInfoRead, "curl_multi_info_read");
        get(api.easyInit, "curl_easy_init");
        get(api.easyCleanup, "curl_easy_cleanup");
        get(api.easySetopt, "curl_easy_setopt");
        get(api.easyGetinfo, "curl_easy_getinfo");
        get(api.easyStrerror, "curl_easy_strerror");
        if (!all || api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            api = CurlApi{};
            api.error = "the installed libcurl cannot be used";
        }
    });
    return api;
}

struct Transfer {
    std::shared_ptr<HttpRequest> request;
    size_t cap = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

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

long Millis(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0) : 0; }

// The machine itself is never reached through a proxy the environment names.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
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
    CurlBackend() = default;
    ~CurlBackend() override {
        if (!api_) return;
        for (auto& [easy, t] : transfers_) {
            api_->multiRemove(multi_, easy);
            api_->easyCleanup(easy);
            t->request->Finish(false, 0, "cancelled: the game is closing");
        }
        if (multi_) api_->multiCleanup(multi_);
    }

    void Start(std::shared_ptr<HttpRequest> request, const HttpSettings& s) override {
        if (!api_) {
            const CurlApi& api = Curl();
            if (!api.error.empty()) {
                request->Finish(false, 0, "cannot start a request: " + api.error);
                return;
            }
            api_ = &api;
            multi_ = api.multiInit();
        }
        const CurlApi& curl = *api_;
        CURL* easy = multi_ ? curl.easyInit() : nullptr;
        if (!easy) {
            request->Finish(false, 0, "cannot start a request");
            return;
        }
        auto t = std::make_unique<Transfer>();
        t->request = std::move(request);
        t->cap = s.maxBodyBytes;
        const char* protocols = s.allowLoopbackHttp ? "http,https" : "https";
        curl.easySetopt(easy, CURLOPT_URL, t->request->url.c_str());
        curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
        curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl.easySetopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, Millis(s.timeoutSeconds));
        curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(s.connectTimeoutSeconds));
        curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBodyBytes));
        curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!s.caFile.empty()) curl.easySetopt(easy, CURLOPT_CAINFO, s.caFile.c_str());
        const std::string noProxy = NoProxyList();
        curl.easySetopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
        curl.easySetopt(easy, CURLOPT_USERAGENT, "Zelkora");
        curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
        curl.easySetopt(easy, CURLOPT_WRITEDATA, t.get());
        curl.easySetopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
        if (curl.multiAdd(multi_, easy) != CURLM_OK) {
            curl.easyCleanup(easy);
            t->request->Finish(false, 0, "cannot start a request");
            return;
        }
        transfers_.emplace(easy, std::move(t));
    }

    void Poll() override {
        if (transfers_.empty()) return;
        const CurlApi& curl = *api_;
        int running = 0;
        curl.multiPerform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl.multiInfoRead(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            const CURLcode code = msg->data.result;
            auto it = transfers_.find(easy);
            if (it == transfers_.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            transfers_.erase(it);
            long status = 0;
            curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            curl.multiRemove(multi_, easy);
            curl.easyCleanup(easy);
            Finish(*t, code, status);
        }
    }

    size_t InFlight() const override { return transfers_.size(); }

private:
    void Finish(Transfer& t, CURLcode code, long status) const {
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            t.request->body.clear();
            t.request->Finish(false, status,
                              "the answer is larger than " + std::to_string(t.cap) + " bytes");
            return;
        }
        if (code != CURLE_OK) {
            std::string why = t.errorText[0] ? t.errorText : api_->easyStrerror(code);
            t.request->Finish(false, status, why);
            return;
        }
        if (status < 200 || status > 299) {
            t.request->Finish(false, status, "HTTP status " + std::to_string(status));
            return;
        }
        t.request->Finish(true, status, "");
    }

    const CurlApi* api_ = nullptr;  // set with the first request
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::unique_ptr<HttpBackend> MakePlatformHttpBackend() { return std::make_unique<CurlBackend>(); }

}  // namespace zk
#endif
