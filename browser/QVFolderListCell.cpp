/*
 * Builds and fills the rows of a folder list, one cell layout for each kind of record.
 * folderListCellFromTableView is the way in: it works out the record's kind, reuses or builds a
 * cell of that kind, fills it and fits it to the table's width. The kind picks the frames in
 * layoutOf, and a missing frame leaves its subview pointer null, which the setters check. As cells
 * are reused, filling has to overwrite whatever the previous row left behind. kindOf and
 * folderListCellHeight test the same record marks and have to stay in step, or a layout lands in a
 * row of the wrong height.
 */
#include "browser/QVFolderListCell.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "storage/facade/StorageServiceLogic.h"

#include <array>

namespace qv {

namespace {

using Kind = QVFolderListCell::Kind;

// A frame whose width (when negative) runs to that many points before the table's right edge,
// and whose x (when negative) lies that many points before it.
struct CellFrame {
    // Negative values are added to the table's width. In a table 320 wide, a width of -66 gives
    // 254, which from x 60 ends at 314, and an x of -26 gives 294.
    double x, y, width, height;
    pf::Rect at(double tableWidth) const {
        return {x < 0 ? tableWidth + x : x, y, width < 0 ? tableWidth + width : width, height};
    }
};

// The subviews of one kind; an absent frame is an absent subview.
struct KindLayout {
    // layoutOf fills these by position, so changing their order moves frames to other subviews
    // without a compile error.
    std::optional<CellFrame> icon, name, timeSize, author, searchPath, access;
};

// The edition switch isSmallSizeFolderFileName picks the first value, its absence the second.
double bySize(bool small, double onValue, double offValue) { return small ? onValue : offValue; }

// The y values and heights are fixed for the row height of each kind; a change here may need one
// in folderListCellHeight.
KindLayout layoutOf(Kind kind, bool small) {
    switch (kind) {
        case Kind::folder: return {CellFrame{6, 6, 48, 48}, CellFrame{60, 0, -66, 60}, {}, {}, {}, {}};
        case Kind::myFile:
            return {CellFrame{6, 24, 48, 34}, CellFrame{60, 8, -66, 40}, CellFrame{60, 48, -92, 20}, {}, {}, {}};
        case Kind::sendFile:
            return {CellFrame{6, 14, 48, 34}, CellFrame{60, 30, -66, 20}, CellFrame{60, 10, -92, 20}, {}, {}, {}};
        case Kind::shareFile:
            // Lines of width -92 end 6 points before the access image: in a table 320 wide they
            // run from 60 to 288, and the image starts at 294.
            return {CellFrame{6, 14, 48, 34}, CellFrame{60, 2, -66, 36}, CellFrame{60, 36, -92, 18},
                    CellFrame{60, 54, -92, 18}, {}, CellFrame{-26, 44, 20, 20}};
        case Kind::briefCaseFile:
            return {CellFrame{6, 14, 48, 34}, CellFrame{60, 2, -66, 36}, CellFrame{60, 36, -66, 18},
                    CellFrame{60, 54, -66, 18}, {}, {}};
        case Kind::folderSearched:
            return {CellFrame{6, 16, 48, 48}, CellFrame{60, 10, -66, 30}, {}, {}, CellFrame{60, 40, -92, 30}, {}};
        case Kind::myFileSearched:
            // The three lines stack at 10, 30 and 50 with small names. With large ones the name
            // takes 0 to 40 and the others start at 35 and 55.
            return {CellFrame{6, 24, 48, 34}, CellFrame{60, bySize(small, 10, 0), -66, bySize(small, 20, 40)},
                    CellFrame{60, bySize(small, 30, 35), -92, 20}, {}, CellFrame{60, bySize(small, 50, 55), -92, 20},
                    {}};
        case Kind::shareFileSearched:
            // With small names the last line ends at 59 + 18 = 77; with large ones it ends at 76 +
            // 18 = 94, which is why these rows alone get the larger height.
            return {CellFrame{6, bySize(small, 14, 24), 48, 34}, CellFrame{60, 2, -66, bySize(small, 20, 36)},
                    CellFrame{60, bySize(small, 21, 36), -92, 18}, CellFrame{60, bySize(small, 40, 56), -92, 18},
                    CellFrame{60, bySize(small, 59, 76), -92, 18}, CellFrame{-26, bySize(small, 40, 60), 20, 20}};
        case Kind::blank:
        case Kind::null: return {};
    }
    // Reached only by a value outside the enumerators; it gives a cell without subviews.
    return {};
}

bool smallNames() {
    const auto config = commonAppDelegate::config();
    // A missing configuration means small names.
    return !config || config->isSmallSizeFolderFileName;
}

bool isSearchedKind(Kind kind) {
    return kind == Kind::folderSearched || kind == Kind::myFileSearched || kind == Kind::shareFileSearched;
}

bool keyStartsWith(const fileInformation& record, std::string_view prefix) {
    return fileInformation::textOf(record.uk).starts_with(prefix);
}

std::shared_ptr<pf::Label> makeLabel(const pf::Font& font, pf::LineBreakMode lineBreak) {
    auto label = std::make_shared<pf::Label>();
    label->setFont(font);
    label->setBackgroundColor(pf::Color::clear());
    label->setLineBreakMode(lineBreak);
    return label;
}

std::string shownName(const fileInformation& record) {
    const auto config = commonAppDelegate::config();
    // Null, when there is no configuration or no dictionary in it, is passed on to
    // displayNameShow.
    const auto* names = config && config->displaynameShowDic ? &*config->displaynameShowDic : nullptr;
    return record.displayNameShow(names);
}

// A briefcase copy's place: its area's name, then the path below the area from its "/".
std::string briefCaseLocation(const fileInformation& record) {
    const std::string& path = fileInformation::textOf(record.fullPath);
    // The 6 is the length of "FOLDER" without its slash, so "FOLDER/Docs/a.pdf" gives the area's
    // name followed by "/Docs/a.pdf". The 11 below does the same for "SHAREFOLDER".
    if (path.starts_with("FOLDER/")) return pf::localized("folder_name_myfolder2") + path.substr(6);
    if (path.starts_with("SHAREFOLDER/")) return pf::localized("folder_name_sharefolder2") + path.substr(11);
    return path;
}

std::string ownerLine(const fileInformation& record) {
    return pf::localized("word_file_owner2") + fileInformation::textOf(record.ownername);
}

std::string searchPathOf(const fileInformation& record, const fileInformation* currentDirInfo) {
    // Without a current folder an empty key goes into the path lookup.
    const std::string folderKey = currentDirInfo ? fileInformation::textOf(currentDirInfo->uk) : std::string();
    const auto config = commonAppDelegate::config();
    // A missing configuration counts as having shortcuts.
    return Path::shortDirectoryOfFileInfo(record, StorageServiceLogic::pathFromUk(folderKey),
                                          !config || config->hasShortCut);
}

// Named pictures this high are the small file icons, drawn 34 points high.
bool isSmallIconHeight(double height) { return height == 60 || height == 62 || height == 31 || height == 30; }

}  // namespace

// The order of the tests decides. The search mark comes first, as hits need the extra path line,
// and a folder is recognised before its key is looked at. The briefcase mark comes before the key
// prefixes, so a briefcase copy gets its own layout even if its key starts with "/FILE/".
// Unmatched search hits become blank, other unmatched records null.
Kind QVFolderListCell::kindOf(const fileInformation& record) {
    if (record.isSearchResult) {
        if (record.isFolder()) return Kind::folderSearched;
        if (keyStartsWith(record, "/FILE/")) return Kind::myFileSearched;
        if (keyStartsWith(record, "/SHAREFILE/")) return Kind::shareFileSearched;
        return Kind::blank;
    }
    if (record.isFolder()) return Kind::folder;
    if (record.isBriefCaseFile) return Kind::briefCaseFile;
    if (keyStartsWith(record, "/FILE/")) return Kind::myFile;
    if (keyStartsWith(record, "/SHAREFILE/") || record.isOffLineFvrtFile()) return Kind::shareFile;
    if (record.fileExt == StorageServiceLogic::kKindUploadEntry) return Kind::sendFile;
    return Kind::null;
}

std::string QVFolderListCell::reuseIdentifierOf(Kind kind) {
    // Indexed by the enumerator's value, so the names must stay in the order of Kind; a new kind
    // needs its entry at the same position.
    static constexpr std::array<std::string_view, 10> kNames = {
        "FOLDER_SEARCHED", "MYFILE_SEARCHED", "SHAREFILE_SEARCHED", "", "FOLDER",
        "BRIEFCASEFILE",   "MYFILE",          "SHAREFILE",          "SENDFILE", "NULL",
    };
    const std::string_view name = kNames[static_cast<size_t>(kind)];
    // The kind with an empty name gets an empty identifier, and its cells are then never asked for
    // from the reuse queue.
    return name.empty() ? std::string() : "QVFolderListCell_TYPE_" + std::string(name);
}

double QVFolderListCell::folderListCellHeight(const fileInformation& record) {
    if (record.isSearchResult) {
        if (record.isFolder() || keyStartsWith(record, "/FILE/")) return kFileRowHeight;
        // Only share hits change height with the name size, as they stack four lines of text; the
        // other kinds fit the larger name into the same row.
        if (keyStartsWith(record, "/SHAREFILE/")) return smallNames() ? kFileRowHeight : kLargeShareHitHeight;
        return kPlainRowHeight;
    }
    if (record.isFolder()) return kPlainRowHeight;
    if (keyStartsWith(record, "/FILE/") || keyStartsWith(record, "/SHAREFILE/") || record.isOffLineFvrtFile() ||
        record.isBriefCaseFile) {
        return kFileRowHeight;
    }
    // Upload entries and records of no known kind end here.
    return kPlainRowHeight;
}

// The identifier holds the kind, so a reused cell already has the right subviews and only its
// content and widths need renewing.
std::shared_ptr<QVFolderListCell> QVFolderListCell::folderListCellFromTableView(pf::TableView& table,
                                                                               const fileInformation& record,
                                                                               const fileInformation* currentDirInfo) {
    const Kind kind = kindOf(record);
    const std::string identifier = reuseIdentifierOf(kind);
    std::shared_ptr<QVFolderListCell> cell;
    if (!identifier.empty()) {
        // The cast gives null both for an empty queue and for a cell of another class, and a new
        // cell is built in either case.
        cell = std::dynamic_pointer_cast<QVFolderListCell>(table.dequeueReusableCellWithIdentifier(identifier));
    }
    if (!cell) {
        cell = std::make_shared<QVFolderListCell>(kind, identifier);
        // The frame has to be set before buildSubviews, which takes the table's width from the
        // cell's bounds.
        cell->setFrame({0, 0, table.bounds().size.width, folderListCellHeight(record)});
        cell->buildSubviews();
    }
    if (const auto background = cell->backgroundView()) {
        // Set on every pass, as a reused cell may still have the colour of its earlier state.
        background->setBackgroundColor(cell->isSelected() ? QVCommon::getToolBarColor() : QVCommon::dynamicWhiteColor());
    }
    cell->fill(record, currentDirInfo);
    // A reused cell may have been built at another table width, for example before the device was
    // turned.
    cell->applyWidths(table.bounds().size.width);
    return cell;
}

QVFolderListCell::QVFolderListCell(Kind kind, std::string reuseIdentifier)
    : pf::TableViewCell(pf::TableViewCellStyle::Default, std::move(reuseIdentifier)), kind_(kind) {
    // The system's own highlight is off, so selection shows through the background colour, which
    // is why a background view is installed here.
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto background = std::make_shared<pf::View>();
    background->setBackgroundColor(QVCommon::dynamicWhiteColor());
    setBackgroundView(background);
}

void QVFolderListCell::buildSubviews() {
    const bool small = smallNames();
    const KindLayout layout = layoutOf(kind_, small);
    const double width = bounds().size.width;
    const auto content = contentView();
    // Upload entries use the regular font at 15 points; the other kinds use bold, 15 or 20 points
    // by the edition switch.
    const pf::Font nameFont = kind_ == Kind::sendFile ? pf::Font::systemFont(15)
                                                      : pf::Font::boldSystemFont(small ? 15 : 20);
    const pf::Font textFont = pf::Font::systemFont(15);
    // Reads the frame without testing it, so each call below is guarded by its own check.
    auto place = [&](const std::shared_ptr<pf::View>& view, const std::optional<CellFrame>& frame) {
        view->setFrame(frame->at(width));
        content->addSubview(view);
    };
    // Subviews absent from the layout are never created; their pointers stay null, and the setters
    // and applyWidths then do nothing.
    if (layout.icon) {
        place(iconImageView_ = std::make_shared<pf::ImageView>(), layout.icon);
        iconImageView_->setContentMode(pf::ContentMode::ScaleAspectFit);  // a named icon keeps its shape in its frame
    }
    if (layout.name) place(labName_ = makeLabel(nameFont, pf::LineBreakMode::TruncateMiddle), layout.name);
    if (layout.timeSize) place(labTimeSize_ = makeLabel(textFont, pf::LineBreakMode::TruncateTail), layout.timeSize);
    if (layout.author) place(labAuthor_ = makeLabel(textFont, pf::LineBreakMode::TruncateMiddle), layout.author);
    if (layout.searchPath) {
        place(searchPathLabel_ = makeLabel(textFont, pf::LineBreakMode::TruncateTail), layout.searchPath);
    }
    if (layout.access) place(accessImageView_ = std::make_shared<pf::ImageView>(), layout.access);
}

// Only the widths and the access image's x follow the table; the rest stays as built.
void QVFolderListCell::applyWidths(double tableWidth) {
    const KindLayout layout = layoutOf(kind_, smallNames());
    // Going from a table 320 wide to one 480 wide, a name of width -66 grows from 254 to 414 and
    // the access image moves from x 294 to 454. The icon is left out, as setIconImage places it.
    auto widen = [tableWidth](const std::shared_ptr<pf::View>& view, const std::optional<CellFrame>& frame) {
        if (!view || !frame) return;
        pf::Rect now = view->frame();
        const pf::Rect wanted = frame->at(tableWidth);
        now.size.width = wanted.size.width;
        // Only subviews placed from the right edge move; the others keep their x, and y and height
        // are never touched.
        if (frame->x < 0) now.origin.x = wanted.origin.x;
        view->setFrame(now);
    };
    widen(labName_, layout.name);
    widen(labTimeSize_, layout.timeSize);
    widen(labAuthor_, layout.author);
    widen(searchPathLabel_, layout.searchPath);
    widen(accessImageView_, layout.access);
}

void QVFolderListCell::fill(const fileInformation& record, const fileInformation* currentDirInfo) {
    // These kinds have no subviews to fill.
    if (kind_ == Kind::blank || kind_ == Kind::null) return;
    setIconImage(record);
    setInfoName(shownName(record));
    if (kind_ == Kind::sendFile) {
        // Upload entries show their accessiBility text in the time line; with no colour given it
        // is drawn in black.
        setTimeAndSize(fileInformation::textOf(record.accessiBility), std::nullopt);
        return;
    }
    if (kind_ != Kind::folder && kind_ != Kind::folderSearched) {
        // A record without a display time gets an empty text, which also clears what a reused cell
        // showed before.
        setTimeAndSize(StorageServiceLogic::displayTime(&record).value_or(""),
                       StorageServiceLogic::displayTimeColor(&record));
    }
    if (kind_ == Kind::shareFile || kind_ == Kind::shareFileSearched) {
        setAuthor(ownerLine(record));
        // A record without an access image passes an empty name, which removes the previous row's
        // image.
        setAccessImage(StorageServiceLogic::getAccessImageName(&record).value_or(""));
    }
    if (kind_ == Kind::briefCaseFile) setAuthor(briefCaseLocation(record));
    if (isSearchedKind(kind_)) setSearchPath(searchPathOf(record, currentDirInfo));
}

void QVFolderListCell::setIconImage(const fileInformation& record) {
    if (!iconImageView_) return;
    // Taken from the record and not from the cell's frame, so the icon is centred for the height
    // this row is meant to have.
    const double rowHeight = folderListCellHeight(record);
    // A thumbnail sets both image and frame itself; the named icon is used only if there is none
    // to show.
    if (showThumbnail(record, rowHeight)) return;
    const std::string name = StorageServiceLogic::getFileImageByFileInfo(record);
    if (name.empty()) {
        // An empty image replaces the previous row's picture; the frame can stay, as nothing is
        // drawn in it.
        iconImageView_->setImage(pf::Image());
        return;
    }
    const pf::Image icon = pf::Image::named(name);
    iconImageView_->setImage(icon);
    // The picture's own height picks one of two sizes: the listed heights are drawn 34 high, any
    // other 48 high.
    const double height = isSmallIconHeight(icon.size().height) ? 34 : 48;
    // In a row 60 high this gives y 14 for a small icon, 13 + 1, and y 6 for a large one.
    const double y = height == 34 ? (rowHeight - 34) / 2 + 1 : (rowHeight - 48) / 2;
    // The whole frame is set again, as a reused cell may still have the frame of a thumbnail.
    iconImageView_->setFrame({6, y, 48, height});
}

// The offline update and delete marks of pictures win over a kept thumbnail.
bool QVFolderListCell::showThumbnail(const fileInformation& record, double rowHeight) {
    // Each false return leaves the image view as it was, so setIconImage can go on with the named
    // icon.
    if (!record.isStartDownloadThumbnail) return false;
    const std::string iconName = StorageServiceLogic::getFileImageByFileInfo(record);
    if (iconName == "icon_picture_upd.png" || iconName == "icon_picture_del.png") return false;
    const auto& thumbnails = record.imgThumnails();
    const auto found = thumbnails.find("50");
    if (found == thumbnails.end()) return false;
    pf::Image picture;
    // The entry holds either a loaded picture or the path of a picture file. An empty pointer
    // leaves the picture null and is caught by the test below.
    if (const auto* image = std::get_if<std::shared_ptr<pf::Image>>(&found->second)) {
        if (*image) picture = **image;
    } else {
        // The file is read each time the row is filled, as the loaded picture is not put back into
        // the record.
        picture = pf::Image::fromFile(std::get<std::string>(found->second));
    }
    if (picture.isNull()) return false;
    const pf::Size size = picture.size();
    iconImageView_->setImage(picture);
    // Drawn at its own size around x 30, the middle of a named icon (6 + 48 / 2). A 40 by 30
    // picture in a row 80 high lands at x 10, y 25.
    iconImageView_->setFrame({30 - size.width / 2, rowHeight / 2 - size.height / 2, size.width, size.height});
    return true;
}

void QVFolderListCell::setInfoName(const std::string& name) {
    if (labName_) labName_->setText(name);
}

void QVFolderListCell::setTimeAndSize(const std::string& text, const std::optional<pf::Color>& color) {
    if (!labTimeSize_) return;
    labTimeSize_->setText(text);
    // The colour is set even when none is given, or a reused cell would keep the one of its
    // previous record.
    labTimeSize_->setTextColor(color.value_or(pf::Color::black()));
}

void QVFolderListCell::setAuthor(const std::string& text) {
    // The same line shows the owner of a share file or the place of a briefcase copy; other kinds
    // have no such label.
    if (labAuthor_) labAuthor_->setText(text);
}

void QVFolderListCell::setSearchPath(const std::string& text) {
    if (searchPathLabel_) searchPathLabel_->setText(text);
}

void QVFolderListCell::setAccessImage(const std::string& name) {
    if (!accessImageView_) return;
    // An empty name clears the image without a lookup by name.
    accessImageView_->setImage(name.empty() ? pf::Image() : pf::Image::named(name));
}

}  // namespace qv
