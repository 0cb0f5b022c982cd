#pragma once
// An in-memory cookie store that requests share: cookies set by one answer are sent with
// later requests that use the same jar, by the usual domain, path and expiry rules.
// Thread-safe; requests on several threads may use one jar at once.

#include <memory>
#include <string>
#include <vector>

namespace pf {

class HttpCookieJar {
public:
    HttpCookieJar();
    ~HttpCookieJar();
    HttpCookieJar(const HttpCookieJar&) = delete;
    HttpCookieJar& operator=(const HttpCookieJar&) = delete;

    // The process-wide jar every request uses unless told otherwise.
    static std::shared_ptr<HttpCookieJar> shared();

    // Every cookie as "domain<TAB>…<TAB>name<TAB>value" lines (the Netscape cookie-file layout).
    std::vector<std::string> cookies() const;
    void clear();

    // The library's share handle, for HttpRequest.
    void* nativeShare() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
