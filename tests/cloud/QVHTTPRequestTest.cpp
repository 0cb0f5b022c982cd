/*
 * Sends requests to the emulator server running in the test process and checks both ends: the
 * server's recorder shows what arrived, and the request object shows what came back once
 * startAsynchronous has returned. A fault rule replaces the server's own answer where a particular
 * body is needed. The second test finishes by destroying the server, so the last request finds
 * nobody listening.
 */
#include "CloudServiceSDK/CloudService/QVHTTPRequest.h"
#include "ClientEmulatorTest.h"
#include "server/FaultInjector.h"
#include "server/RequestRecorder.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class QVHTTPRequestTest : public test::ClientEmulatorTest {
protected:
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server->port()); }
};

TEST_F(QVHTTPRequestTest, BlocksUntilTheAnswerIsIn) {
    auto request = QVHTTPRequest::requestWithURL(base() + "/Version");
    request->addRequestHeader("X-Extra", std::string("1"));
    request->addRequestHeader("X-Gone", std::string("1"));
    // Giving nullopt takes back the value set just before, so the name must not reach the server
    // at all.
    request->addRequestHeader("X-Gone", std::nullopt);
    request->startAsynchronous();
    EXPECT_TRUE(request->isFinished);
    EXPECT_EQ(request->responseStatusCode(), 200);
    ASSERT_TRUE(request->responseHeaders());
    ASSERT_TRUE(request->responseString());
    EXPECT_NE(request->responseString()->find("<Version"), std::string::npos);
    const auto sent = server->recorder().requests().back();
    bool extra = false, gone = false, contentType = false;
    for (const auto& [name, value] : sent.headers) {
        extra = extra || name == "X-Extra";
        gone = gone || name == "X-Gone";
        contentType = contentType || name == "content-type" || name == "Content-Type";
    }
    EXPECT_TRUE(extra);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(contentType);  // no body, no content type
}

TEST_F(QVHTTPRequestTest, BodiesAndFailures) {
    qvserver::FaultRule binary;
    binary.pathPattern = "/Version";
    binary.status = 200;
    // Neither byte can occur in UTF-8, so the text form is nullopt while responseData still holds
    // both bytes.
    binary.body = std::string("\xff\xfe", 2);
    server->faults().add(binary);
    auto request = QVHTTPRequest::requestWithURL(base() + "/Version");
    request->appendPostData({'a'});
    // This replaces the first body and does not extend it: the server records "bc", not "abc".
    request->appendPostData({'b', 'c'});
    request->requestMethod = "POST";
    request->startAsynchronous();
    EXPECT_EQ(request->responseString(), std::nullopt);
    EXPECT_EQ(request->responseData, (pf::Bytes{0xff, 0xfe}));
    EXPECT_EQ(server->recorder().requests().back().body, "bc");

    // Read before the reset, because base() goes through server.
    const int port = server->port();
    server.reset();
    auto refused = QVHTTPRequest::requestWithURL("http://127.0.0.1:" + std::to_string(port) + "/Version");
    refused->startAsynchronous();
    EXPECT_EQ(refused->responseStatusCode(), 0);
    EXPECT_FALSE(refused->responseHeaders());
    EXPECT_TRUE(refused->error);
}

}  // namespace
}  // namespace qv
