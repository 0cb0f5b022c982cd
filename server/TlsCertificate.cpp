/*
 * Supplies a certificate and its private key as PEM text, either generated through OpenSSL or read
 * from two files. Generation fills in the certificate, adds the extensions, signs it last and then
 * prints both objects through a memory buffer. Either way the caller gets both texts or nothing.
 */
#include "server/TlsCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace qvserver {

namespace {

// The deleter is a captureless lambda's type, so the pointer needs no deleter argument and frees
// its object on every early return.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

// Returns empty text on failure, which selfSigned checks for. The data pointer refers to the BIO's
// own buffer, so the text is copied out by size before the BIO is freed.
std::string pemOf(const std::function<int(BIO*)>& write) {
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// The certificate stands as both issuer and subject in the context, as it signs itself.
// X509_add_ext stores a copy, so the extension made here is still freed here.
bool addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<TlsCertificate> TlsCertificate::selfSigned() {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    Owned<X509, X509_free> certificate(X509_new());
    if (!key || !certificate) return std::nullopt;
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), static_cast<long>(std::time(nullptr)));
    // Starting an hour in the past lets clients with a slightly slow clock accept the certificate
    // at once.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 30L * 24 * 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("quorvane-server"), -1,
                               -1, 0);
    // The name pointer belongs to the certificate and is edited in place, so the issuer is copied
    // only after both entries are in.
    X509_set_issuer_name(certificate.get(), name);
    // The signature covers the extensions, so signing comes last. X509_sign returns the
    // signature's length, 0 on failure.
    if (!addExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) {
        return std::nullopt;
    }
    TlsCertificate out;
    out.certificatePem = pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    out.privateKeyPem = pemOf(
        [&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    if (out.certificatePem.empty() || out.privateKeyPem.empty()) return std::nullopt;
    return out;
}

// The error text is set only on failure; the PEM is returned as read, without being parsed here.
std::optional<TlsCertificate> TlsCertificate::fromFiles(const std::string& certificateFile, const std::string& keyFile,
                                                        std::string& error) {
    auto certificate = readText(certificateFile);
    auto key = readText(keyFile);
    if (!certificate || !key) {
        error = "cannot read the certificate or key file";
        return std::nullopt;
    }
    return TlsCertificate{std::move(*certificate), std::move(*key)};
}

}  // namespace qvserver
