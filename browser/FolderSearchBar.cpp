/*
 * Builds the search bar and slides it in and out. The constructor parks it, transparent, one bar
 * width to the right of its open place; opening shifts it left by that width and closing shifts it
 * back, while the path bar fades the opposite way. shown_ changes as soon as the animation has
 * been requested.
 */
#include "browser/FolderSearchBar.h"

#include "common/QVCommon.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace qv {

namespace {

void slideBar(pf::View& bar, double by) {
    pf::Rect frame = bar.frame();
    frame.origin.x += by;
    bar.setFrame(frame);
}

}  // namespace

FolderSearchBar::FolderSearchBar(pf::View& toolbar, std::weak_ptr<pf::TextFieldDelegate> fieldDelegate,
                                 std::function<void()> cancel) {
    const double width = pf::Screen::main().bounds().size.width;
    cancelButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    cancelButton_->setFrame({width - kCancelWidth, 0, kCancelWidth, kBarHeight});
    cancelButton_->setHidden(true);
    cancelButton_->setTitle(pf::localized("button_cancel_japanese"));
    cancelButton_->titleLabel().setFont(pf::Font::boldSystemFont(14));
    cancelButton_->setTitleColor(themeBlueColor());
    cancelButton_->addTarget(pf::ControlEventTouchUpInside, [cancel = std::move(cancel)](pf::Control&) {
        if (cancel) cancel();
    });

    // On a screen 320 wide the bar is 240 wide and starts at x = 240; opening moves it to x = 0,
    // so it ends where the cancel button begins.
    bar_ = std::make_shared<pf::View>(pf::Rect{width - kCancelWidth, 0, width - kCancelWidth, kBarHeight});
    bar_->setAlpha(0);
    field_ = std::make_shared<pf::TextField>(bar_->bounds().insetBy(kFieldInset, kFieldInset));
    field_->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field_->setDelegate(std::move(fieldDelegate));
    field_->setAutocapitalizationType(pf::TextAutocapitalizationType::None);
    field_->setReturnKeyType(pf::ReturnKeyType::Search);
    bar_->addSubview(field_);
    toolbar.addSubview(bar_);
    toolbar.addSubview(cancelButton_);
}

// Expects a closed bar: the slide is relative to the present frame, so opening twice in a row
// would move the bar one width too far. byAuthor wins if both flags are set; with neither, the old
// placeholder stays.
void FolderSearchBar::openSearchBar(pf::View* pathBar, bool byAuthor, bool byFileName) {
    if (byAuthor) {
        field_->setPlaceholder(pf::localized("word_owner_search"));
    } else if (byFileName) {
        field_->setPlaceholder(pf::localized("word_file_name_search"));
    }
    cancelButton_->setHidden(false);
    const auto bar = bar_;
    // The block shares ownership of the bar, but pathBar is a plain pointer and must still exist
    // when the block runs.
    pf::Animation::animateWithDuration(kSlideSeconds, 0, pf::AnimationOptionCurveEaseOut, [bar, pathBar] {
        if (pathBar) pathBar->setAlpha(0);
        bar->setAlpha(1);
        slideBar(*bar, -bar->frame().size.width);
    });
    shown_ = true;
}

void FolderSearchBar::closeSearchBar(pf::View* pathBar) {
    // Callers close freely, for example whenever a search is not possible; without this test each
    // such call would push the bar further right.
    if (!shown_) return;
    (void)field_->resignFirstResponder();
    cancelButton_->setHidden(true);
    const auto bar = bar_;
    pf::Animation::animateWithDuration(kSlideSeconds, 0, pf::AnimationOptionCurveEaseOut, [bar, pathBar] {
        if (pathBar) pathBar->setAlpha(1);
        bar->setAlpha(0);
        slideBar(*bar, bar->frame().size.width);
    });
    shown_ = false;
}

}  // namespace qv
