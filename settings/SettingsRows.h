#pragma once
// What the settings and account screens' rows share: their margins, the scroll area under the
// bars, the screen's width, and captions (grey, 14 points) and row labels (black, 17 points)
// sized to their text. No state. Main thread only.

#include <memory>
#include <string>

namespace qv {

class QVLabel;

class SettingsRows {
public:
    SettingsRows() = delete;

    static constexpr double kMargin = 10;
    static constexpr double kContentBottom = 40;  // below the last row
    static constexpr double kBarsHeight = 64;     // status and navigation bars

    static double screenWidth();
    static double scrollHeight();
    static std::shared_ptr<QVLabel> caption(const std::string& key);
    static std::shared_ptr<QVLabel> rowLabel(const std::string& key);
};

}  // namespace qv
