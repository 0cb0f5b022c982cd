/*
 * Generates a P-256 key and a certificate signed with that same key, then saves both as PEM files.
 * The work runs as one sequence inside create(): allocate, fill in the fields, add the extensions,
 * sign, write the certificate and then the key, and free the OpenSSL objects. Callers never hold
 * an OpenSSL handle; they get two paths, either both filled in or both empty.
 */
#pragma once
// A self-signed certificate for 127.0.0.1 (EC P-256), written as PEM files for a test server.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace qvtest {

struct SelfSignedCertificate {
    std::string certificatePath;
    std::string keyPath;

    // Writes "<prefix>cert.pem" and "<prefix>key.pem"; empty paths on failure.
    static SelfSignedCertificate create(const std::string& prefix) {
        SelfSignedCertificate result;
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* certificate = X509_new();
        // Both free functions accept null, so one branch covers either allocation failing.
        if (key == nullptr || certificate == nullptr) {
            EVP_PKEY_free(key);
            X509_free(certificate);
            return result;
        }
        // X.509 numbers its versions from zero, so 2 means version 3, the one that allows
        // extensions.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Starting an hour in the past tolerates small clock differences; with the end a day
        // ahead, the window spans 25 hours.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24);
        X509_set_pubkey(certificate, key);
        // The name belongs to the certificate and must not be freed here.
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(certificate, name);
        addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
        addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
        // The signature covers the fields and extensions set above, so any change to them has to
        // come before this call.
        X509_sign(certificate, key, EVP_sha256());

        result.certificatePath = prefix + "cert.pem";
        result.keyPath = prefix + "key.pem";
        bool written = writePem(result.certificatePath, [&](FILE* f) { return PEM_write_X509(f, certificate); }) &&
                       writePem(result.keyPath, [&](FILE* f) {
                           // A null cipher writes the key unencrypted, so a server can load it
                           // without a passphrase.
                           return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
                       });
        X509_free(certificate);
        EVP_PKEY_free(key);
        if (!written) {
            result = {};
        }
        return result;
    }

private:
    static void addExtension(X509* certificate, int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // The certificate acts as both issuer and subject, because it signs itself.
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (extension != nullptr) {
            // The certificate stores its own copy, so the extension is still freed here; -1
            // appends it after the existing ones.
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }

    template <typename Write>
    static bool writePem(const std::string& path, Write write) {
        FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr) {
            return false;
        }
        bool ok = write(file) == 1;
        // Closing comes first in the expression so that the file is closed even after a failed
        // write, and so that an error while flushing buffered data counts as a failure.
        return std::fclose(file) == 0 && ok;
    }
};

}  // namespace qvtest
