/*
 * Keeps cookies in a libcurl share object that requests attach to through nativeShare(). Reading
 * and clearing attach a short-lived easy handle to the same share, because libcurl gives access to
 * its cookie list only through such a handle. libcurl calls lock and unlock around its use of the
 * store, so the mutexes must live as long as the share.
 */
#include "platform/net/HttpCookieJar.h"
#include "platform/net/CurlGlobal.h"

#include <curl/curl.h>

#include <array>
#include <mutex>

namespace pf {

struct HttpCookieJar::Impl {
    CURLSH* share = nullptr;
    // One lock per kind of data the library shares; only cookies are shared here, but the
    // library may still ask for the others.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    // The kind of access is ignored, so readers exclude each other too.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Impl*>(self)->locks[static_cast<size_t>(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Impl*>(self)->locks[static_cast<size_t>(data)].unlock();
    }

    // A handle that works on the shared store, for reading and changing it outside requests.
    template <typename Work>
    void withHandle(Work work) const {
        CURL* handle = curl_easy_init();
        // The work is then skipped: cookies() answers an empty list and clear() changes nothing.
        if (handle == nullptr) {
            return;
        }
        curl_easy_setopt(handle, CURLOPT_SHARE, share);
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
        work(handle);
        curl_easy_cleanup(handle);
    }
};

HttpCookieJar::HttpCookieJar() : impl_(std::make_unique<Impl>()) {
    CurlGlobal::ensureInitialised();
    impl_->share = curl_share_init();
    curl_share_setopt(impl_->share, CURLSHOPT_LOCKFUNC, &Impl::lock);
    curl_share_setopt(impl_->share, CURLSHOPT_UNLOCKFUNC, &Impl::unlock);
    curl_share_setopt(impl_->share, CURLSHOPT_USERDATA, impl_.get());
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

// The body runs before impl_ is destroyed, so the mutexes still exist here. libcurl refuses to
// free a share that a handle still uses, so requests must have let go of it.
HttpCookieJar::~HttpCookieJar() { curl_share_cleanup(impl_->share); }

std::shared_ptr<HttpCookieJar> HttpCookieJar::shared() {
    static std::shared_ptr<HttpCookieJar> jar = std::make_shared<HttpCookieJar>();
    return jar;
}

std::vector<std::string> HttpCookieJar::cookies() const {
    std::vector<std::string> out;
    impl_->withHandle([&](CURL* handle) {
        curl_slist* list = nullptr;
        if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
            for (curl_slist* item = list; item != nullptr; item = item->next) {
                out.emplace_back(item->data);
            }
        }
        // The list is a copy that the caller owns; it is still null if the query failed, which
        // this call accepts.
        curl_slist_free_all(list);
    });
    return out;
}

void HttpCookieJar::clear() {
    impl_->withHandle([](CURL* handle) { curl_easy_setopt(handle, CURLOPT_COOKIELIST, "ALL"); });
}

void* HttpCookieJar::nativeShare() const { return impl_->share; }

}  // namespace pf
