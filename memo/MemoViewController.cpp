/*
 * Sets up the base folder screen for memos and adds a button that starts a new one. A tap runs
 * newEdit, whose dialog answer comes back through alertViewTag as an option map. There the name is
 * checked, completed and given to an editor pushed on the navigation stack. The screen is also the
 * name field's delegate, so typing is limited while the dialog is open.
 */
#include "memo/MemoViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/ReservedFolderRows.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "memo/MemoNameDialog.h"
#include "memo/MemoNameField.h"
#include "memo/QVMemoEditViewController.h"
#include "storage/facade/FileKindIcons.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"


namespace qv {

namespace {

constexpr double kToolButtonSide = 36;
constexpr double kToolButtonTop = 4;
constexpr std::string_view kNameFieldOption = "TEXTFIELD_NEWMEMO";

}  // namespace

MemoViewController::MemoViewController() { setUp(); }

// The home path is passed explicitly because setUp assigns homeDirPath only afterwards.
MemoViewController::MemoViewController(const std::optional<std::string>& index) {
    startAtDateIndex(index, kHomeFolderPath);
    setUp();
}

// Shared by both constructors, so a screen opened at a date gets the same names, tab and rows as
// one opened at the root.
void MemoViewController::setUp() {
    homeDirName = pf::localized("folder_name_mymemo2");
    todayDirName = pf::localized("folder_name_todaymemo2");
    todoType = ReservedFolderRows::kMemoScreen;
    homeDirPath = std::string(kHomeFolderPath);
    tabID = std::string(kTabMemo);
    dataArray = defaultDataArray();
}

void MemoViewController::loadView() {
    const auto config = commonAppDelegate::config();
    // Without a configuration the localized default title is used.
    setTitle(config ? config->memoFuncName.get() : pf::localized("word_memo_book"));
    DirectoryBaseViewController::loadView();
    const double width = pf::Screen::main().bounds().size.width;
    // On a screen 390 wide the button starts at 348 and ends at 384, leaving 6 free at the right
    // edge.
    deviceBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom,
                                              pf::Rect(width - 42, kToolButtonTop, kToolButtonSide, kToolButtonSide));
    deviceBtn_->setImage(pf::Image::named("ic_menu_edit"));
    deviceBtn_->setAccessibilityLabel("ic_menu_edit");
    // The screen owns the button, so the handler holds the screen weakly to avoid a cycle; a tap
    // after the screen is gone does nothing.
    deviceBtn_->addTarget(pf::ControlEventTouchUpInside, [weak = weakScreen()](pf::Control&) {
        if (auto screen = std::dynamic_pointer_cast<MemoViewController>(weak.lock())) screen->newEdit();
    });
    toolbarBack()->addSubview(deviceBtn_);
    if (const auto hub = commonAppDelegate::calDataManger()) hub->noNeedRefresh = false;
}

// The button exists only after loadView has made it; until then the base class's value is used.
double MemoViewController::rightButtonsAreaLeft() const {
    return deviceBtn_ ? deviceBtn_->frame().origin.x : DirectoryBaseViewController::rightButtonsAreaLeft();
}

// Narrows the base class's filter: a row must pass that test and also be of the memo kind.
bool MemoViewController::filterLongTouch(const fileInformation& row) const {
    return DirectoryBaseViewController::filterLongTouch(row) && row.fileExt == FileKindIcons::kKindMemo;
}

// True only for today's memo row, and only when an upload folder is set; a missing configuration
// record counts as not set.
bool MemoViewController::isJumpToUploadSetFolder(const fileInformation& folder) const {
    if (fileInformation::textOf(folder.uk) != kTodayMemo) return false;
    const auto record = commonAppDelegate::configDefine();
    return record && !record->uploadFolderOfMemo.get().empty();
}

void MemoViewController::newEdit() {
    if (checkDisabled()) return;
    const auto weak = weakScreen();
    // The preset already ends in ".txt", so accepting it unchanged adds no second extension. The
    // last two flags leave the field's background alone and the dialog unmarked.
    MemoNameDialog::open({"button_create_new_memo", "", "word_memo_file_name", Path::fileNameFromTime() + ".txt", false, false},
                         std::dynamic_pointer_cast<MemoViewController>(weak.lock()),
                         [weak](pf::TextField& field) {
                             const auto screen = weak.lock();
                             if (!screen) return;
                             // The map lives on the stack, so the pointer to it is good only
                             // during this call.
                             const pf::StringMap option{{std::string(kNameFieldOption), field.text()}};
                             screen->alertViewTag(kNewMemoTag, 0, &option);
                         });
}

void MemoViewController::alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) {
    // Tags other than 1111 belong to the base class and must be passed on, or its own dialogs
    // would go unanswered.
    if (tag != kNewMemoTag) return DirectoryBaseViewController::alertViewTag(tag, buttonIndex, option);
    if (buttonIndex != 0 || !option) return;
    const auto typed = option->find(std::string(kNameFieldOption));
    // The check is made on the name as typed, before the extension is added; a name that fails it
    // ends the action with no editor opened.
    if (typed == option->end() || !Path::checkFileName(typed->second)) return;
    const std::string name = MemoNameField::withTxtExtension(typed->second);
    // No remote path and no timestamp make the editor treat the memo as new, and the empty string
    // starts it blank.
    auto editor = std::make_shared<QVMemoEditViewController>(std::nullopt, name, std::nullopt, "");
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

bool MemoViewController::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                       const std::string& replacement) {
    return MemoNameField::shouldChange(field, range, replacement);
}

}  // namespace qv
