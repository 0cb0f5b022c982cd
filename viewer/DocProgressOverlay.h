#pragma once
// The document viewer's own progress overlay (showActivitorInSubView:messText: and
// hideActivitorInSubView:): a view covering the given view, black at 50 % opacity, catching
// touches, with a centred box black at 70 % opacity (corner radius 10) holding a spinning
// indicator at (10, 5, 40, 40) and the text in white to its right from x 50; the box is 50 high
// and as wide as the text plus 60.
// Main thread only.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace qv {

class DocProgressOverlay {
public:
    DocProgressOverlay() = delete;

    // Nothing when there is no view to cover.
    static std::shared_ptr<pf::View> show(const std::shared_ptr<pf::View>& view, const std::string& text);
    static void hide(const std::shared_ptr<pf::View>& overlay);
};

}  // namespace qv
