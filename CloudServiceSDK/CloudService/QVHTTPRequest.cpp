/*
 * Copies the public fields into a platform request, runs it while turning the caller's run loop,
 * and copies the answer back into the same object. Callers set address, headers and body before
 * the start and read the results after it returns.
 */
#include "CloudServiceSDK/CloudService/QVHTTPRequest.h"

#include "platform/foundation/TextUtil.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/RunLoop.h"

namespace qv {

std::shared_ptr<QVHTTPRequest> QVHTTPRequest::requestWithURL(std::string url) {
    auto request = std::make_shared<QVHTTPRequest>();
    request->url = std::move(url);
    return request;
}

void QVHTTPRequest::addRequestHeader(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        requestHeaders[name] = *value;
    } else {
        requestHeaders.erase(name);
    }
}

void QVHTTPRequest::startAsynchronous() {
    isFinished = false;
    auto request = pf::HttpRequest::create(url);
    request->setMethod(requestMethod);
    request->setTimeoutSeconds(timeOutSeconds);
    for (const auto& [name, value] : requestHeaders) request->setHeader(name, value);
    if (postBody) {
        request->setHeader("content-type", "application/octet-stream");
        request->setBody(*postBody);
    }
    const auto loop = pf::RunLoop::current();
    // The empty work posted at completion wakes the loop, so the wait need not last out its slice.
    // The weak pointer lets the completion run harmlessly if the loop has gone.
    request->startAsync([weakLoop = std::weak_ptr<pf::RunLoop>(loop)](pf::HttpRequest&) {
        if (auto waiting = weakLoop.lock()) waiting->post([] {});
    });
    while (!request->isFinished()) loop->runSlice(kWaitSliceSeconds);

    responseStatus = request->responseStatusCode();
    error = request->error();
    // Status 0 means no answer came; the headers are then absent, which differs from an answer
    // with an empty set.
    if (responseStatus != 0) {
        responseHeaderFields = request->responseHeaders().toStringMap();
    } else {
        responseHeaderFields.reset();
    }
    const auto& data = request->responseData();
    responseData.insert(responseData.end(), data.begin(), data.end());
    isFinished = true;
}

std::optional<std::string> QVHTTPRequest::responseString() const {
    std::string text(responseData.begin(), responseData.end());
    if (!pf::isValidUtf8(text)) return std::nullopt;
    return text;
}

}  // namespace qv
