/*
 * Downloads one picture in a blocking call and decodes it, and runs such work on a shared queue of
 * limited width. The address is tested first, then a request with its own empty cookie jar
 * collects the body in memory, and the decode starts only after the whole answer has passed its
 * checks. Each failure on the way ends in a null image.
 */
#include "browser/NetPrintPreviewFetch.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"

#include "platform/foundation/TextUtil.h"
#include "platform/net/HttpCookieJar.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/OperationQueue.h"

namespace qv {

namespace {

// The fetch queue lives as long as the process: fetches still running at exit need it.
pf::OperationQueue& previewQueue() {
    static auto* queue = [] {
        auto* made = new pf::OperationQueue("net-print previews");
        made->setMaxConcurrentOperationCount(static_cast<int>(NetPrintPreviewFetch::kMaxAtOnce));
        return made;
    }();
    return *queue;
}

// Read anew for each fetch; an empty result leaves the request's CA file unset.
std::string trustedCertificates() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub && hub->storageConfig ? hub->storageConfig->trustedCertificateFile.get() : std::string();
}

}  // namespace

bool NetPrintPreviewFetch::isFetchedAddress(const std::string& url) {
    const std::string lower = pf::toLowerAscii(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

pf::Image NetPrintPreviewFetch::fetchNow(const std::string& url) {
    if (!isFetchedAddress(url)) return {};
    auto request = pf::HttpRequest::create(url);
    request->setValidatesSecureCertificate(true);
    if (const std::string trusted = trustedCertificates(); !trusted.empty()) request->setCaFile(trusted);
    request->setCookieJar(std::make_shared<pf::HttpCookieJar>());
    auto body = std::make_shared<pf::Bytes>();
    request->setDataHandler([body](const uint8_t* data, size_t length) {
        // The body stays within kMaxBytes, so the subtraction cannot wrap: with 10485000 of
        // 10485760 bytes held, 760 more are taken and 761 end the transfer.
        if (length > kMaxBytes - body->size()) return false;
        body->insert(body->end(), data, data + length);
        return true;
    });
    if (!request->runSync() || request->error() || request->responseStatusCode() != 200) return {};
    return pf::Image::decode(*body);
}

void NetPrintPreviewFetch::queue(std::function<void()> work) {
    (void)previewQueue().addOperation(std::move(work));
}

}  // namespace qv
