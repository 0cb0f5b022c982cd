/*
 * Renders a printf-style format against a list of typed arguments. formatArguments copies literal
 * text through and hands each other '%' to readConversion, which parses it up to its type letter;
 * render then turns the fetched argument into the C type that letter needs. The text given to
 * snprintf is rebuilt from the parsed parts with a length modifier chosen here, so the one written
 * in the format has no effect. One ArgumentReader serves both the stars and the values, so
 * arguments must be taken in the order the format names them.
 */
#include "platform/foundation/Format.h"

#include "platform/foundation/NumberText.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace pf {
namespace {

constexpr int maxWidthOrPrecision = 4096;

// One conversion such as "%-08.3lld": flags, width and precision as written (stars resolved).
struct Conversion {
    // Also gains a '-' when a star supplies a negative width.
    std::string flags;
    std::optional<int> width;
    std::optional<int> precision;
    char type = 0;
    std::optional<size_t> position;  // "%2$@" (1-based)
};

class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<FormatArgument>& arguments) : arguments_(arguments) {}

    // A positional take leaves next_ alone: "%2$@ %@" with a and b gives b, then a. The position
    // must be at least 1, which readConversion ensures. The result points into the caller's
    // vector, or is null past its end.
    const FormatArgument* take(std::optional<size_t> position) {
        size_t index = position ? *position - 1 : next_++;
        return index < arguments_.size() ? &arguments_[index] : nullptr;
    }

private:
    const std::vector<FormatArgument>& arguments_;
    size_t next_ = 0;
};

// An unsigned value above the signed maximum becomes negative here; render casts it back to
// unsigned for u, x, X and o, which restores it.
int64_t asInteger(const FormatArgument& argument) {
    if (auto* i = std::get_if<int64_t>(&argument)) return *i;
    if (auto* u = std::get_if<uint64_t>(&argument)) return static_cast<int64_t>(*u);
    if (auto* d = std::get_if<double>(&argument)) return Value(*d).toInteger();
    if (auto* s = std::get_if<std::string>(&argument)) return integerValue(*s);
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(std::get<const void*>(argument)));
}

double asReal(const FormatArgument& argument) {
    if (auto* i = std::get_if<int64_t>(&argument)) return static_cast<double>(*i);
    if (auto* u = std::get_if<uint64_t>(&argument)) return static_cast<double>(*u);
    if (auto* d = std::get_if<double>(&argument)) return *d;
    if (auto* s = std::get_if<std::string>(&argument)) return doubleValue(*s);
    return 0;
}

std::string asText(const FormatArgument& argument) {
    if (auto* i = std::get_if<int64_t>(&argument)) return std::to_string(*i);
    if (auto* u = std::get_if<uint64_t>(&argument)) return std::to_string(*u);
    if (auto* d = std::get_if<double>(&argument)) return decimalText(*d);
    if (auto* s = std::get_if<std::string>(&argument)) return *s;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", std::get<const void*>(argument));
    return buffer;
}

// A precision of 0 is still written as ".0", since to printf that differs from having none. Flags
// "-", width 8, precision 3 and "lld" give "%-8.3lld".
std::string printfConversion(const Conversion& conversion, const char* lengthAndType) {
    std::string conversionText = "%" + conversion.flags;
    if (conversion.width) conversionText += std::to_string(*conversion.width);
    if (conversion.precision) conversionText += "." + std::to_string(*conversion.precision);
    return conversionText + lengthAndType;
}

// T must be exactly the type that conversionText names, because snprintf cannot check it.
template <typename T>
std::string printOne(const std::string& conversionText, T value) {
    char small[128];
    int needed = std::snprintf(small, sizeof small, conversionText.c_str(), value);
    if (needed < 0) return {};
    // snprintf returns the full length without the closing NUL, so 127 characters still fit in
    // small while 128 need the second pass.
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    // One byte more than the text, for the NUL that snprintf writes; the resize below drops it
    // again.
    std::string big(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(big.data(), big.size(), conversionText.c_str(), value);
    big.resize(static_cast<size_t>(needed));
    return big;
}

std::string render(const Conversion& conversion, const FormatArgument& argument) {
    std::string typeText(1, conversion.type);
    switch (conversion.type) {
    case 'd':
    case 'i': return printOne(printfConversion(conversion, "lld"), static_cast<long long>(asInteger(argument)));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        // The argument is always widened to 64 bits, so -1 under 'u' prints as
        // 18446744073709551615.
        return printOne(printfConversion(conversion, ("ll" + typeText).c_str()),
                        static_cast<unsigned long long>(asInteger(argument)));
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': return printOne(printfConversion(conversion, typeText.c_str()), asReal(argument));
    case 'c':
    // The code point is encoded as UTF-8 and printed as a string, so width and precision count
    // bytes, not characters.
    case 'C': {
        std::string character;
        utf8::append(character, static_cast<int32_t>(asInteger(argument)));
        return printOne(printfConversion(conversion, "s"), character.c_str());
    }
    case 'p': {
        const void* pointer = nullptr;
        // An argument that holds no pointer prints as a null pointer; its value is not
        // reinterpreted as an address.
        if (auto* p = std::get_if<const void*>(&argument)) pointer = *p;
        return printOne(printfConversion(conversion, "p"), pointer);
    }
    default: {  // 's' and '@'
        std::string text = asText(argument);
        return printOne(printfConversion(conversion, "s"), text.c_str());
    }
    }
}

bool isFormatDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits (capped); nullopt when there is none.
std::optional<int> readNumber(std::string_view format, size_t& i) {
    if (i >= format.size() || !isFormatDigit(format[i])) return std::nullopt;
    int value = 0;
    while (i < format.size() && isFormatDigit(format[i])) {
        // Capping at every digit keeps the product at 40969 or less, so a long run of digits
        // cannot overflow int, yet all of it is consumed.
        value = std::min(value * 10 + (format[i] - '0'), maxWidthOrPrecision);
        ++i;
    }
    return value;
}

// A star takes the next sequential argument. If there is none, the result is nullopt: no width, or
// a precision of 0 at the caller.
std::optional<int> readStarOrNumber(std::string_view format, size_t& i, ArgumentReader& reader) {
    if (i < format.size() && format[i] == '*') {
        ++i;
        const FormatArgument* argument = reader.take(std::nullopt);
        if (!argument) return std::nullopt;
        auto value = asInteger(*argument);
        // Clamped before narrowing to int; the symmetric range also lets readConversion negate a
        // width without overflow.
        return static_cast<int>(std::clamp<int64_t>(value, -maxWidthOrPrecision, maxWidthOrPrecision));
    }
    return readNumber(format, i);
}

// Parses the conversion after a '%' at format[i - 1]; nullopt when malformed.
std::optional<Conversion> readConversion(std::string_view format, size_t& i, ArgumentReader& reader) {
    Conversion conversion;
    // A position and a width both start with digits. For "%08d" the number read is 8 with no '$'
    // after it, so parsing goes back and reads '0' as a flag and 8 as the width.
    size_t positionStart = i;
    if (auto number = readNumber(format, i); number && i < format.size() && format[i] == '$' && *number > 0) {
        conversion.position = static_cast<size_t>(*number);
        ++i;
    } else {
        i = positionStart;
    }
    while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) {
        if (format[i] != '\'') conversion.flags.push_back(format[i]);
        ++i;
    }
    conversion.width = readStarOrNumber(format, i, reader);
    // As in printf, a star width of -5 means left-aligned in 5 columns.
    if (conversion.width && *conversion.width < 0) {
        conversion.flags.push_back('-');
        conversion.width = -*conversion.width;
    }
    if (i < format.size() && format[i] == '.') {
        ++i;
        conversion.precision = readStarOrNumber(format, i, reader).value_or(0);
        // A negative star precision counts as not given, whereas a bare "." means 0.
        if (*conversion.precision < 0) conversion.precision.reset();
    }
    while (i < format.size() && std::string_view("hlqLzjt").find(format[i]) != std::string_view::npos) ++i;
    if (i >= format.size()) return std::nullopt;
    // Steps past the letter before checking it, so the caller's copy of an unknown conversion
    // includes it.
    conversion.type = format[i++];
    if (std::string_view("diuxXofFeEgGaAcCsSp@").find(conversion.type) == std::string_view::npos) return std::nullopt;
    if (conversion.type == 'S') conversion.type = 's';
    return conversion;
}

}  // namespace

std::string formatArguments(std::string_view format, const std::vector<FormatArgument>& arguments) {
    ArgumentReader reader(arguments);
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i++];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        size_t start = i - 1;
        auto conversion = readConversion(format, i, reader);
        if (!conversion) {
            // Not a conversion we know (including %n): shown as written, consuming nothing.
            out.append(format.substr(start, i - start));
            continue;
        }
        // Taken after the stars: "%*d" with 5 and 42 reads the width 5 first, then prints 42
        // padded to five columns.
        if (const FormatArgument* argument = reader.take(conversion->position)) out += render(*conversion, *argument);
    }
    return out;
}

}  // namespace pf
