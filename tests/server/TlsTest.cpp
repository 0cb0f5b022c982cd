/*
 * Starts the server with TLS and talks to it with clients that trust its certificate, do not trust
 * it, or speak plain HTTP. A start that cannot load its certificate files must report failure
 * through port 0.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "server/Server.h"

namespace qvserver {

TEST(Tls, ServesHttpsWithACertificateMadeForLoopback) {
    ServerOptions options;
    options.tls = true;
    Server server(ServerConfig::demo(), options);
    ASSERT_NE(server.start(), 0);
    const auto caFile = server.dataDir() / "ca.pem";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // client loads it.
    std::ofstream(caFile) << server.certificatePem();

    httplib::SSLClient verified("127.0.0.1", server.port());
    verified.set_ca_cert_path(caFile.c_str());
    verified.enable_server_certificate_verification(true);
    const auto answer = verified.Get("/Version", {{"range", "0-1048576"}});
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("x-xqs-disableOfflineLog"), "0");

    // Without trusting the certificate, validation fails; plain HTTP gets no answer.
    httplib::SSLClient untrusted("127.0.0.1", server.port());
    untrusted.enable_server_certificate_verification(true);
    untrusted.set_ca_cert_path((server.dataDir() / "missing.pem").c_str());
    EXPECT_FALSE(untrusted.Get("/Version"));
    httplib::Client plain("127.0.0.1", server.port());
    // A TLS server may keep waiting for a handshake, so the timeout bounds the test.
    plain.set_read_timeout(2, 0);
    const auto cleartext = plain.Get("/Version");
    // Either no answer or an error status passes.
    EXPECT_FALSE(cleartext && cleartext->status == 200);
}

TEST(Tls, RefusesToStartWithUnreadableCertificateFiles) {
    ServerOptions options;
    options.tls = true;
    options.certificateFile = "/nonexistent/cert.pem";
    options.keyFile = "/nonexistent/key.pem";
    Server server(ServerConfig::demo(), options);
    EXPECT_EQ(server.start(), 0);
}

}  // namespace qvserver
