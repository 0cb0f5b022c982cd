#pragma once
// The secrets the client shares with its servers (the application credential of the sign-in
// and the old-style password change, the password-change IV), read from the app's protected
// settings file. The file is made from the bundle's "settings/protocol-secrets.conf" the
// first time it is needed, owner-only (0600), in the sandbox's Library. Values are never
// logged. Safe from any thread.

#include <string>
#include <string_view>

namespace qv {

class ProtocolSecrets {
public:
    ProtocolSecrets() = delete;

    static constexpr std::string_view kFileName = "protocol-secrets.conf";

    // The value of that name; empty when the file or the name is missing.
    [[nodiscard]] static std::string value(std::string_view name);
    [[nodiscard]] static std::string applicationCredential() { return value("applicationCredential"); }
    [[nodiscard]] static std::string passwordChangeIV() { return value("passwordChangeIV"); }

    // The value of that name in a text of "name = value" lines ("#" starts a comment line).
    [[nodiscard]] static std::string valueIn(std::string_view text, std::string_view name);

    // The protected settings file in the sandbox.
    [[nodiscard]] static std::string settingsPath();
};

}  // namespace qv
