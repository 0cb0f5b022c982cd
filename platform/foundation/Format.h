#pragma once
// printf-style formatting with type-safe arguments: pf::format("%@ is %d%%", name, 42).
// Conversions: d i u x X o c (integers), f F e E g G a A (reals), s and @ (text), p, %.
// Flags, width, precision and length modifiers (l, ll, h, hh, q, z, t, j) are accepted.
// An argument of another kind is converted (a number for %s prints as text, text for %d
// reads its leading number); a missing argument prints nothing; extra ones are ignored.
// Nothing is undefined: the format is never trusted to describe the arguments.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace pf {

using FormatArgument = std::variant<int64_t, uint64_t, double, std::string, const void*>;

std::string formatArguments(std::string_view format, const std::vector<FormatArgument>& arguments);

namespace detail {

template <typename T>
FormatArgument toFormatArgument(const T& value) {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return int64_t{value ? 1 : 0};
    } else if constexpr (std::is_same_v<U, char>) {
        return int64_t{static_cast<unsigned char>(value)};
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_integral_v<U>) {
        return static_cast<uint64_t>(value);
    } else if constexpr (std::is_enum_v<U>) {
        return static_cast<int64_t>(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (std::is_floating_point_v<U>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {  // not for arrays, which are never null
            if (value == nullptr) return std::string("(null)");
        }
        return std::string(std::string_view(value));
    } else if constexpr (std::is_pointer_v<U>) {
        return static_cast<const void*>(value);
    } else {
        static_assert(std::is_pointer_v<U>, "pf::format: unsupported argument type");
        return int64_t{0};
    }
}

}  // namespace detail

template <typename... Args>
std::string format(std::string_view format, const Args&... args) {
    return formatArguments(format, std::vector<FormatArgument>{detail::toFormatArgument(args)...});
}

}  // namespace pf
