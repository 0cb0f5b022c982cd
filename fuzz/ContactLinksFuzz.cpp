// A contact's address and home page, typed by a person or received from the server, into the
// two links the phone book opens: the map link carries the address as one query value (only
// letters, digits, "_", "~" and escapes, decoding to the address byte for byte), and a home
// page link is an http or https URL without a control byte.
//
// Input: the text, used as the address and as the home page.

#include "fuzz/FuzzInput.h"
#include "phonebook/ContactLinks.h"

#include <cctype>
#include <optional>
#include <string>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The query value decoded, or nothing when it holds a byte it should not.
std::optional<std::string> decodedQuery(const std::string& query) {
    std::string decoded;
    for (size_t i = 0; i < query.size(); ++i) {
        const char c = query[i];
        if (c != '%') {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '~') return std::nullopt;
            decoded += c;
            continue;
        }
        if (i + 2 >= query.size()) return std::nullopt;
        const int high = hexValue(query[i + 1]);
        const int low = hexValue(query[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

bool holdsControlByte(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = qvfuzz::textOf(data, size);

    const std::string base = "http://maps.example.com";
    const std::string link = qv::ContactLinks::mapLink(base, text);
    const std::string head = base + "/maps?q=";
    qvfuzz::require(link.starts_with(head), "the map link keeps its base and query key");
    const auto address = decodedQuery(link.substr(head.size()));
    qvfuzz::require(address.has_value(), "the map query holds only kept bytes and escapes");
    qvfuzz::require(*address == text, "the map query decodes to the address");

    if (const auto page = qv::ContactLinks::homePage(text)) {
        qvfuzz::require(!holdsControlByte(*page), "a home page link holds no control byte");
        std::string scheme = page->substr(0, page->find(':'));
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        qvfuzz::require(scheme == "http" || scheme == "https", "a home page link is a web link");
    }
    return 0;
}
