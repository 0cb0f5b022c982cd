// A number and a call method's template, both typed elsewhere (a person, the server, an
// edition's settings), into the dial check and the URL builder: a dialable number holds only
// the dial set, and the URL built from a template never leaves the template's scheme (the
// number itself, when there is no template, has none).
//
// Input: the template, a NUL, the number (no NUL: the whole input is the number).

#include "config/CallNumber.h"
#include "fuzz/FuzzInput.h"

#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = qvfuzz::textOf(data, size);
    const size_t split = input.find('\0');
    const std::optional<std::string> urlTemplate =
        split == std::string::npos ? std::nullopt : std::optional<std::string>(input.substr(0, split));
    const std::string written = split == std::string::npos ? input : input.substr(split + 1);

    const std::optional<std::string> number = qv::CallNumber::dialable(written);
    if (!number) return 0;
    qvfuzz::require(!number->empty(), "a dialable number is not empty");
    qvfuzz::require(number->find_first_not_of(qv::CallNumber::kDialCharacters) == std::string::npos,
                    "a dialable number holds only the dial set");
    const std::string url = qv::CallNumber::urlString(urlTemplate, *number);
    const std::string scheme = urlTemplate && !urlTemplate->empty() ? qv::CallNumber::schemeOf(*urlTemplate) : "";
    qvfuzz::require(qv::CallNumber::schemeOf(url) == scheme, "the URL keeps the template's scheme");
    qvfuzz::require(url.find('#') == std::string::npos || (urlTemplate && urlTemplate->find('#') != std::string::npos),
                    "a number's '#' never starts a fragment");
    return 0;
}
