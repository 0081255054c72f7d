// The browser's requests: the page's fetch (emscripten_fetch). Its answers arrive as calls from
// the browser between frames, on the main thread; the frame loop's poll only reads them.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/net/http.h"

namespace zk {
namespace {

// What one fetch carries to its callbacks, made in Start and deleted in Ended. The weak pointer
// lets a caller drop the request while the fetch runs on. inFlight points into the backend, so
// backendAlive must be checked before it is used.
struct Pending {
    std::weak_ptr<HttpRequest> request;
    size_t cap = 0;
    size_t* inFlight = nullptr;
    std::shared_ptr<bool> backendAlive;
};

// The single end of a fetch that started, whether it succeeded or failed. It frees the Pending and
// the fetch, so neither may be touched afterwards.
void Ended(emscripten_fetch_t* f, bool transportOk) {
    auto* p = static_cast<Pending*>(f->userData);
    if (*p->backendAlive) --*p->inFlight;
    if (auto req = p->request.lock()) {
        const long status = static_cast<long>(f->status);
        // Only a failure with no status means no answer. An error such as 404 also arrives through
        // OnError but carries its status, so it falls through to the tests below.
        if (!transportOk && status == 0) {
            req->Finish(false, 0, "no answer (network error, timeout or a cross-origin refusal)");
        } else if (f->numBytes > p->cap) {
            req->Finish(false, status, "the answer is larger than " + std::to_string(p->cap) + " bytes");
        } else if (status < 200 || status > 299) {
            req->Finish(false, status, "HTTP status " + std::to_string(status));
        } else {
            // Copied before Finish, so a done request has its body, and before the close below,
            // which frees the fetch's data.
            req->body.assign(f->data, static_cast<size_t>(f->numBytes));
            req->Finish(true, status, "");
        }
    }
    delete p;
    emscripten_fetch_close(f);
}
void OnSuccess(emscripten_fetch_t* f) { Ended(f, true); }
void OnError(emscripten_fetch_t* f) { Ended(f, false); }

// A body that passes the cap while it arrives is given up at once.
void OnProgress(emscripten_fetch_t* f) {
    auto* p = static_cast<Pending*>(f->userData);
    // The first test catches a declared length over the cap, the second the bytes received so far.
    // Only the request is ended here: the Pending and the count stay for Ended, whose own Finish
    // then has no effect.
    if (f->totalBytes > p->cap || f->dataOffset + f->numBytes > p->cap) {
        if (auto req = p->request.lock())
            req->Finish(false, static_cast<long>(f->status),
                        "the answer is larger than " + std::to_string(p->cap) + " bytes");
    }
}

class FetchBackend final : public HttpBackend {
public:
    // Callbacks can come after the backend is gone; the shared flag outlives it and tells them to
    // leave the counter alone.
    ~FetchBackend() override { *alive_ = false; }

    void Start(std::shared_ptr<HttpRequest> request, const HttpSettings& s) override {
        // Node (the test runs) has no XMLHttpRequest for fetch to stand on.
        const int canFetch = EM_ASM_INT({ return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });
        if (!canFetch) {
            request->Finish(false, 0, "no HTTP here: this environment has no XMLHttpRequest");
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        // Zero sets no time limit. Of the settings, only this timeout and the body cap are used in
        // the browser.
        attr.timeoutMSecs = s.timeoutSeconds > 0 ? static_cast<unsigned long>(s.timeoutSeconds * 1000.0) : 0;
        attr.onsuccess = &OnSuccess;
        attr.onerror = &OnError;
        attr.onprogress = &OnProgress;
        auto* p = new Pending{request, s.maxBodyBytes, &inFlight_, alive_};
        attr.userData = p;
        // Counted before the fetch starts, so Ended always has a count to take back; a failed
        // start undoes it by hand.
        ++inFlight_;
        if (!emscripten_fetch(&attr, request->url.c_str())) {
            --inFlight_;
            delete p;
            request->Finish(false, 0, "cannot start a request");
        }
    }
    void Poll() override {}
    size_t InFlight() const override { return inFlight_; }

private:
    size_t inFlight_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<HttpBackend> MakePlatformHttpBackend() { return std::make_unique<FetchBackend>(); }

}  // namespace zk
#endif
