#pragma once
// One call made on a GraphicsContext, as the context records it for tests: the call's name, its
// numbers in argument order (a point as x then y, a rectangle as x, y, width, height, a colour as
// red, green, blue, alpha, a line cap as its enum value) and the text it drew, if any.

#include <string>
#include <vector>

namespace pf {

struct DrawingOperation {
    std::string name;
    std::vector<double> values;
    std::string text;

    bool operator==(const DrawingOperation&) const = default;
};

}  // namespace pf
