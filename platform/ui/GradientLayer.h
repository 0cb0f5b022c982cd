#pragma once
// A layer filled with a linear gradient between colours at relative locations.

#include "platform/ui/Layer.h"

#include <vector>

namespace pf {

class GradientLayer : public Layer {
public:
    const char* className() const override { return "GradientLayer"; }

    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors) { colors_ = std::move(colors); }
    // Empty: the colours are spread evenly.
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations) { locations_ = std::move(locations); }
    // In the unit square of the layer: (0, 0) top left, (1, 1) bottom right.
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point point) { startPoint_ = point; }
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point point) { endPoint_ = point; }

    // The location of each colour, evenly spread where none (or the wrong number) were given.
    std::vector<double> resolvedLocations() const;

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
};

}  // namespace pf
