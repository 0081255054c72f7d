/*
 * Filters page addresses and hands the accepted ones to a single process-wide opener. OpenURL runs
 * the checks in order: empty, not a web address, no opener installed; only then does the opener
 * see the address, and its answer is returned. EncodeQueryValue is for building such addresses,
 * since IsWebAddress turns down raw spaces and non-ASCII bytes.
 */
#include "engine/platform/url_opener.h"

#include "engine/core/log.h"

namespace zk {

namespace {
std::unique_ptr<UrlOpener>& Slot() {
    static std::unique_ptr<UrlOpener> opener;
    return opener;
}

// Only `s` is folded to lower case, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool Url::IsWebAddress(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow the scheme.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char ch : url) {
        // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
    }
    return true;
}

std::string Url::EncodeQueryValue(std::string_view value) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            // The high four bits give the first digit and the low four the second: '&' is 0x26 and
            // becomes "%26". A UTF-8 letter is encoded byte by byte, so "é" becomes "%C3%A9".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool Application::OpenURL(const std::string& url) {
    if (url.empty()) return false;
    if (!Url::IsWebAddress(url)) {
        Debug::LogWarning("Refused to open an address that is not an http or https page");
        return false;
    }
    UrlOpener* opener = Slot().get();
    if (!opener) {
        Debug::Log("Open URL: " + url);
        return false;
    }
    return opener->Open(url);
}

std::unique_ptr<UrlOpener> Application::UseUrlOpener(std::unique_ptr<UrlOpener> opener) {
    // Moved out first, since assigning to the slot would destroy the opener still in it. The
    // caller owns the result and can put it back later.
    std::unique_ptr<UrlOpener> old = std::move(Slot());
    Slot() = std::move(opener);
    return old;
}

UrlOpener* Application::CurrentUrlOpener() { return Slot().get(); }

}  // namespace zk
