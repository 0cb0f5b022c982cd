#pragma once
// The certificate and key of the emulator's HTTPS: made at start (self-signed, for
// 127.0.0.1 and localhost) or read from PEM files.

#include <optional>
#include <string>

namespace qvserver {

struct TlsCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    // An EC P-256 key and a certificate valid for 30 days, subject alternative names
    // IP 127.0.0.1 and DNS localhost. Nothing when OpenSSL fails.
    static std::optional<TlsCertificate> selfSigned();
    static std::optional<TlsCertificate> fromFiles(const std::string& certificateFile, const std::string& keyFile,
                                                   std::string& error);
};

}  // namespace qvserver
