#pragma once
// Class helpers of the forms built in code: where the next view of a form begins, text
// measurement, enabling a search bar's cancel button, and writing a view to a PNG file.

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <string>

namespace pf {
class SearchBar;
class View;
}  // namespace pf

namespace qv {

class QVViewUtils {
public:
    QVViewUtils() = delete;

    // The view's frame y + its height + gap.
    static double exeFrameYFromUpView(const pf::View& view, double addHeight);
    // The size the text takes laid out in lines within (width, 10000); not rounded. The mode is
    // not used.
    static pf::Size exeTextHeight(const std::string& text, double width, const pf::Font& font, pf::LineBreakMode mode);
    // The same within (10000, 10000).
    static pf::Size exeTextWidth(const std::string& text, const pf::Font& font, pf::LineBreakMode mode);
    // Enables the first button among the subviews of the search bar's first subview.
    static void enableUISearchBarCancelButton(pf::SearchBar& searchBar);
    // The view rendered at the screen's scale, written atomically as "0.png" in the home folder.
    static void savelocal(const pf::View& view);
};

}  // namespace qv
