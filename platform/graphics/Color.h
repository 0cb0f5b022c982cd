/*
 * Pairs a light colour with an optional dark one and chooses between them only when a caller
 * resolves it, so one stored value serves both appearances.
 */
#pragma once
// RGBA colours with components in 0…1, optionally with a variant for the dark appearance.

#include <optional>

namespace pf {

enum class Appearance { Light, Dark };

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    constexpr bool operator==(const Rgba&) const = default;
};

struct Color {
    Rgba light;
    std::optional<Rgba> dark;  // absent: the same in both appearances

    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a = 1) : light{r, g, b, a} {}
    constexpr Color(Rgba l, std::optional<Rgba> d = std::nullopt) : light(l), dark(d) {}

    static constexpr Color clear() { return Color(0, 0, 0, 0); }
    static constexpr Color black() { return Color(0, 0, 0); }
    static constexpr Color white() { return Color(1, 1, 1); }
    static constexpr Color fromRgb255(int r, int g, int b, double a = 1) { return Color(r / 255.0, g / 255.0, b / 255.0, a); }

    // Without a dark variant the light colour answers for Dark too, so isClear(Appearance::Dark)
    // then tests the light alpha.
    constexpr Rgba resolved(Appearance appearance) const {
        return (appearance == Appearance::Dark && dark) ? *dark : light;
    }
    constexpr bool isClear(Appearance appearance = Appearance::Light) const { return resolved(appearance).a == 0; }
    // A colour with no dark variant is unequal to one whose dark repeats its light, though both
    // resolve alike.
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace pf
