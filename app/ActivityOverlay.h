#pragma once
// The modal activity overlay: a dimmed cover over the key window with a spinner and a title,
// counted so that nested shows need as many hides. Each show is recorded with its title.
// Main thread only.

#include <string>
#include <vector>

namespace qv {

class ActivityOverlay {
public:
    ActivityOverlay() = delete;

    // Localised key of the default title.
    static constexpr const char* kDefaultTitleKey = "word_loading";

    // Shows the overlay (or retitles it when it is already shown) with the localised title.
    static void show(const std::string& titleKey = kDefaultTitleKey);
    // Hides one level; the cover goes when the last level is hidden. Extra hides do nothing.
    static void hide();

    static int depth();
    // Title keys of every show since the last reset, in order.
    static const std::vector<std::string>& shownTitles();
    static void resetForTesting();
};

}  // namespace qv
