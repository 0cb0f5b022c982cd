/*
 * Fills a dialog with a title, a back button, two add buttons and a table of server folder
 * entries, of which one file can be ticked. Listings go through accessFolder, called by the owner,
 * by a tap on a folder row, by goBack or by refreshFolderList; once the server has answered it
 * updates the folder stack, the tick and the rows together, then reloads the table. The tick lives
 * in selectIndex_ as a row number and is drawn only when cells are filled, so a change to it needs
 * a reload. Cells are reused between folders and files, which is why each kind sets its own
 * layout.
 */
#include "browser/SlidePanelView.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/files/FileListSort.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace {

constexpr double kInitialContentHeight = 200;
constexpr double kCellWidth = 236;
// Two text lines of 22 make up the row height of 44, and kTextLeft plus kCellWidth (44 + 236)
// gives the panel width of 280.
constexpr double kLineHeight = 22;
constexpr double kTextLeft = 44;
constexpr double kRowHeight = 44;
// Both tick frames are centred in the 44 by 44 square left of the text: 4 + 36 + 4 for folders, 6
// + 32 + 6 for files.
constexpr pf::Rect kFolderTickFrame{4, 4, 36, 36};
constexpr pf::Rect kFileTickFrame{6, 6, 32, 32};
constexpr std::string_view kSizeSeparator = "       ";  // seven blanks between date and size

// The image name doubles as the accessibility label, so renaming an image changes the label too.
std::shared_ptr<pf::Button> imageButton(pf::Rect frame, const std::string& image) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, frame);
    button->setImage(pf::Image::named(image), pf::ControlStateNormal);
    button->setAccessibilityLabel(image);
    return button;
}

// Yields null both when no view has the tag and when the view found is of another type, so callers
// need only one check.
template <typename View>
std::shared_ptr<View> partOf(pf::TableViewCell& cell, int64_t tag) {
    return std::dynamic_pointer_cast<View>(cell.viewWithTag(tag));
}

}  // namespace

// The labels and the tick of a row's cell, as makeCell builds them.
struct SlidePanelView::CellParts {
    std::shared_ptr<pf::Label> name;
    std::shared_ptr<pf::Label> date;
    std::shared_ptr<pf::Button> tick;

    // Empty when the cell lacks one of them (a cell this panel did not make).
    static std::optional<CellParts> of(pf::TableViewCell& cell) {
        CellParts parts{partOf<pf::Label>(cell, kNameTag), partOf<pf::Label>(cell, kDateTag),
                        partOf<pf::Button>(cell, kTickTag)};
        if (!parts.name || !parts.date || !parts.tick) return std::nullopt;
        return parts;
    }
};

SlidePanelView::SlidePanelView() = default;

// Construction takes two steps because buildContent uses weak_from_this and shared_from_this,
// which work only once a shared_ptr owns the panel. The constructor is private, so make_shared
// can't be used here.
std::shared_ptr<SlidePanelView> SlidePanelView::create() {
    std::shared_ptr<SlidePanelView> panel(new SlidePanelView());
    panel->buildContent();
    return panel;
}

void SlidePanelView::buildContent() {
    auto content = std::make_shared<pf::View>(pf::Rect(0, 0, kWidth, kInitialContentHeight));
    titleLabel_ = std::make_shared<pf::Label>(pf::Rect(0, 0, kWidth, kTitleHeight));
    titleLabel_->setBackgroundColor(pf::Color::clear());
    titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    titleLabel_->setFont(pf::Font::boldSystemFont(18));
    content->addSubview(titleLabel_);

    btnBack_ = imageButton(pf::Rect(6, 6, 32, 32), "icon_back_navigationbar");
    // The panel owns the button through its content, so a strong capture in the action would keep
    // the panel alive for ever.
    std::weak_ptr<pf::View> weakSelf = weak_from_this();
    btnBack_->addTarget(pf::ControlEventTouchUpInside, [weakSelf](pf::Control&) {
        if (auto self = std::dynamic_pointer_cast<SlidePanelView>(weakSelf.lock())) self->goBack();
    });
    btnBack_->setHidden(true);
    content->addSubview(btnBack_);
    // The add buttons get no action here; the owner reaches them through the accessors. They sit
    // edge to edge (210 + 32 = 242) and end 6 short of the right border.
    btnAddFile_ = imageButton(pf::Rect(210, 6, 32, 32), "icon_add_new_slide_file");
    content->addSubview(btnAddFile_);
    btnAddFolder_ = imageButton(pf::Rect(242, 6, 32, 32), "icon_add_new_slide_folder");
    content->addSubview(btnAddFolder_);

    tableview_ = std::make_shared<pf::TableView>(
        pf::Rect(0, kTitleHeight, kWidth, kInitialContentHeight - kTitleHeight), pf::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<SlidePanelView>(shared_from_this());
    tableview_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    tableview_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    content->addSubview(tableview_);

    setContainerView(content);
    setButtonTitles({pf::localized("alert_ok"), pf::localized("alert_cancel")});
    // The panel keeps one height whatever the number of entries; the table scrolls.
    content->setFrame(pf::Rect(0, 0, kWidth, kContentHeight));
    // The table has to be resized along with the content: 440 less the title's 44 leaves 396, room
    // for nine rows.
    tableview_->setFrame(pf::Rect(0, kTitleHeight, kWidth, kContentHeight - kTitleHeight));
}

void SlidePanelView::setTitle(const std::string& title) { titleLabel_->setText(title); }

// Asks the server first and touches the panel's state only afterwards, so the stack always tells
// which folder the rows belong to. Without an option the folder is entered and pushed; isGoBack
// pops instead, and wins if isRefresh is set as well; isRefresh leaves the stack as it is.
void SlidePanelView::accessFolder(const std::shared_ptr<fileInformation>& folder, const pf::StringMap* option) {
    const bool isGoBack = pf::optionIsOn(option, kIsGoBack);
    const bool isRefresh = pf::optionIsOn(option, kIsRefresh);
    FileInfoList entries;
    const int64_t result = StorageServiceLogic::getFolderInfoWhenOnLine(folder.get(), entries);
    if (result == ResultCode::kNotFound) {
        // The slide folder is not on the server yet: the owner's actions create it.
        if (folder && fileInformation::textOf(folder->uk) == kSlideFolderUk && !isGoBack && !isRefresh) {
            // Pushed without a listing so that infoArray already names the folder to create things
            // in. The rows and the tick stay as they were.
            infoArray_.push_back(folder);
        }
        return;
    }
    if (result != ResultCode::kSuccess) return;
    if (isGoBack) {
        // Drops the folder being left, which makes the one just listed the top. With root, A, B on
        // the stack, going back lists A and leaves root, A.
        if (!infoArray_.empty()) infoArray_.pop_back();
    } else if (!isRefresh) {
        infoArray_.push_back(folder);
    }
    btnBack_->setHidden(infoArray_.size() < 2);
    // The tick is a position in the old list and would point at an unrelated entry in the new one.
    selectIndex_ = -1;
    // Being stable, the sort keeps entries that compare as equal in the order the server sent
    // them.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return FileListSort::compareFileListEntriesForPanel(*a, *b, FileListSort::kSortByName) < 0;
    });
    dataArrayQV_ = std::move(entries);
    tableview_->reloadData();
}

// Pops nothing itself: accessFolder does so after a successful listing, so a failed request leaves
// the user where they were. The folder is passed as a reference into infoArray_, which stays valid
// because only the element above it is removed.
void SlidePanelView::goBack() {
    if (infoArray_.size() < 2) return;
    const pf::StringMap option{{std::string(kIsGoBack), "1"}};
    accessFolder(infoArray_[infoArray_.size() - 2], &option);
}

void SlidePanelView::refreshFolderList() {
    if (infoArray_.empty()) return;
    const pf::StringMap option{{std::string(kIsRefresh), "1"}};
    accessFolder(infoArray_.back(), &option);
}

// Answers from the last listing without asking the server, so call refreshFolderList first if the
// folder may have changed. Files and folders both count.
bool SlidePanelView::fileAlreadyExistWithName(const std::string& name) const {
    return std::any_of(dataArrayQV_.begin(), dataArrayQV_.end(),
                       [&name](const auto& entry) { return entry && entry->displayNameShow() == name; });
}

// A button doesn't know its row, since its cell may have served other rows before, so the row is
// found by comparing button addresses. Tapping a ticked file again keeps it ticked. The reload
// redraws the ticks and so clears the previous one.
void SlidePanelView::clickBtn(pf::Button& button) {
    const int64_t rows = static_cast<int64_t>(dataArrayQV_.size());
    for (int64_t row = 0; row < rows; ++row) {
        auto cell = tableview_->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
        if (cell && partOf<pf::Button>(*cell, kTickTag).get() == &button) {
            selectIndex_ = row;
            break;
        }
    }
    tableview_->reloadData();
}

void SlidePanelView::changeDataArrayQV(std::vector<std::shared_ptr<fileInformation>> entries) {
    dataArrayQV_ = std::move(entries);
    // Three entries give 3 * 44 + 44 = 176 for the content and 132 for the table; an empty list
    // leaves just the title strip.
    const double height = kRowHeight * static_cast<double>(dataArrayQV_.size()) + kTitleHeight;
    containerView()->setFrame(pf::Rect(0, 0, kWidth, height));
    tableview_->setFrame(pf::Rect(0, kTitleHeight, kWidth, height - kTitleHeight));
}

int64_t SlidePanelView::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArrayQV_.size());
}

// Builds the parts and their tags only; the tick gets its frame and images later, from showFolder
// or showFile. Row highlighting is off because the tick shows the choice.
std::shared_ptr<pf::TableViewCell> SlidePanelView::makeCell() {
    auto cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, std::string(kCellIdentifier));
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto name = std::make_shared<pf::Label>(pf::Rect(kTextLeft, 0, kCellWidth, kLineHeight));
    name->setTag(kNameTag);
    name->setFont(pf::Font::boldSystemFont(14));
    cell->contentView()->addSubview(name);
    auto date = std::make_shared<pf::Label>(pf::Rect(kTextLeft, kLineHeight, kCellWidth, kLineHeight));
    date->setTag(kDateTag);
    date->setFont(pf::Font::systemFont(14));
    cell->contentView()->addSubview(date);
    auto tick = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    tick->setTag(kTickTag);
    std::weak_ptr<pf::View> weakSelf = weak_from_this();
    tick->addTarget(pf::ControlEventTouchUpInside, [weakSelf](pf::Control& sender) {
        if (auto self = std::dynamic_pointer_cast<SlidePanelView>(weakSelf.lock())) {
            self->clickBtn(static_cast<pf::Button&>(sender));
        }
    });
    cell->contentView()->addSubview(tick);
    return cell;
}

std::shared_ptr<pf::TableViewCell> SlidePanelView::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    std::shared_ptr<pf::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(std::string(kCellIdentifier));
    // A dequeued cell that lacks a part is replaced by a fresh one rather than filled halfway.
    std::optional<CellParts> parts = cell ? CellParts::of(*cell) : std::nullopt;
    if (!parts) {
        cell = makeCell();
        parts = CellParts::of(*cell);
        if (!parts) return cell;
    }
    const int64_t row = indexPath.row;
    // Set for each cell, ticked or not, because a reused cell may still carry the tick of its
    // former row.
    parts->tick->setSelected(selectIndex_ == row);
    if (row < 0 || row >= static_cast<int64_t>(dataArrayQV_.size())) return cell;
    const fileInformation& entry = *dataArrayQV_[static_cast<size_t>(row)];
    cell->setBackgroundColor(pf::Color::white());
    parts->name->setText(entry.displayNameShow());
    if (entry.isFolder()) {
        showFolder(*parts);
    } else {
        showFile(*parts, entry);
    }
    return cell;
}

// The name takes the full row height as there is no date line. The tick serves as a plain folder
// icon, with one image for both states, and is disabled so that a folder can't become the
// selection.
void SlidePanelView::showFolder(const CellParts& parts) {
    parts.date->setText("");
    parts.name->setFrame(pf::Rect(kTextLeft, 0, kCellWidth, kRowHeight));
    const auto& tick = parts.tick;
    tick->setFrame(kFolderTickFrame);
    tick->setImage(pf::Image::named("icon_folder"), pf::ControlStateNormal);
    tick->setImage(pf::Image::named("icon_folder"), pf::ControlStateSelected);
    tick->setEnabled(false);
}

// Sets again everything showFolder changes (name frame, images, enabled state), as the cell may
// have shown a folder before.
void SlidePanelView::showFile(const CellParts& parts, const fileInformation& record) {
    parts.date->setText(dateText(record));
    parts.date->setFrame(pf::Rect(kTextLeft, kLineHeight, kCellWidth, kLineHeight));
    parts.name->setFrame(pf::Rect(kTextLeft, 0, kCellWidth, kLineHeight));
    const auto& tick = parts.tick;
    tick->setFrame(kFileTickFrame);
    tick->setImage(pf::Image::named("multi_select_off"), pf::ControlStateNormal);
    tick->setImage(pf::Image::named("multi_select_on"), pf::ControlStateSelected);
    tick->setEnabled(true);
}

void SlidePanelView::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(dataArrayQV_.size())) return;
    // Copies the pointer instead of referring into dataArrayQV_, because accessFolder replaces
    // that list while it still holds the folder argument.
    const auto entry = dataArrayQV_[static_cast<size_t>(indexPath.row)];
    if (entry && entry->isFolder()) accessFolder(entry, nullptr);
}

// Text such as "10:20", seven blanks and "3 KB" becomes "10:20". Text without the seven blanks is
// kept whole, and a record without a time gives an empty string.
std::string SlidePanelView::dateText(const fileInformation& record) {
    std::string text = StorageServiceLogic::displayTime(&record).value_or(std::string());
    if (const size_t cut = text.find(kSizeSeparator); cut != std::string::npos) text.resize(cut);
    return text;
}

}  // namespace qv
