/*
 * Builds a full-width text view and fills it once, in loadView, from text already in memory, so
 * opening the screen sends no request. The controller must be owned by a shared_ptr before its
 * view loads, because the text view's weak delegate is made from shared_from_this.
 */
#include "memo/MemoEditViewController.h"

#include "common/commonAppDelegate.h"
#include "config/CommonAppConfig.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "memo/MemoEditView.h"

#include "platform/graphics/Font.h"
#include "platform/ui/NavigationController.h"

namespace qv {

MemoEditViewController::MemoEditViewController(std::string displayName, std::optional<std::string> remoteFileUrl)
    : displayName_(std::move(displayName)), remoteFileUrl_(std::move(remoteFileUrl)) {}

void MemoEditViewController::loadView() {
    QVViewController::loadView();
    setTitle(displayName_);
    contentsTextField_ = std::make_shared<MemoEditView>(
        pf::Rect(0, 0, CommonAppConfig::getScreenWidth(), CommonAppConfig::getScreenHeight() - 64));
    contentsTextField_->setFont(pf::Font::systemFont(18));
    contentsTextField_->setTextAlignment(pf::TextAlignment::Left);
    contentsTextField_->setEditable(false);
    contentsTextField_->setDelegate(
        std::weak_ptr<pf::TextViewDelegate>(std::static_pointer_cast<MemoEditViewController>(shared_from_this())));
    contentsTextField_->setAccessibilityLabel("memo-text");
    std::string text;
    // The address only selects the source and is not read itself; even an empty string counts as
    // present. Missing settings or a missing record give an empty text.
    if (remoteFileUrl_) {
        const auto settings = commonAppDelegate::settings();
        text = settings ? settings->initialContentOfCurrentFile.get().value_or("") : std::string();
    } else if (const auto record = commonAppDelegate::configDefine()) {
        text = record->information.get();
    }
    contentsTextField_->setText(text);
    contentsTextField_->setDataDetectorTypes(pf::DataDetectorTypeAll);
    view()->addSubview(contentsTextField_);
}

void MemoEditViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    // With the flag off, the bar stays as the previous screen left it.
    if (!isShowNavigationbar) return;
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

}  // namespace qv
