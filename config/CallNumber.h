#pragma once
// A telephone number on its way into a call URL. A number is dialable when, with every "-"
// and blank (space, tab, ideographic space) gone, something is left and all of it is digits,
// "+", "*", "#", "," or ";": nothing else can reach a URL, so a number written by a person or
// sent by the server never changes what the URL opens.
//
// The URL of a call method: its template with the number in place of each "%@", the number
// percent-encoded as one component ("#" always, "+" where the "%@" stands in the query, after
// a "?", every character in front of the template's first ":", so that it never joins the
// scheme); an absent or empty template gives the number itself. Stateless; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CallNumber {
public:
    CallNumber() = delete;

    static constexpr std::string_view kDialCharacters = "0123456789+*#,;";
    static constexpr std::string_view kNumberMark = "%@";

    // The number stripped of "-" and blanks; nothing when it is not dialable.
    [[nodiscard]] static std::optional<std::string> dialable(std::string_view written);
    // The template filled with a dialable number (see above).
    [[nodiscard]] static std::string urlString(const std::optional<std::string>& urlTemplate, std::string_view number);
    // The URL's scheme in lower case ("tel" of "tel://0311"); "" when it has none.
    [[nodiscard]] static std::string schemeOf(std::string_view url);
    // A URL an application may be asked to open: not empty, and no blank, control character or
    // byte outside ASCII (a template typed with them gives no valid URL). Without a scheme it
    // is the number itself, which the platform may still open.
    [[nodiscard]] static bool isValidURL(std::string_view url);
};

}  // namespace qv
