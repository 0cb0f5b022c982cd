// The folder lists' cells: the kind and height a record gets, where the icon goes, when a
// thumbnail shows, the owner and location lines, and a reused cell after the table changed width.
#include "browser/QVFolderListCell.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "support/SessionTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qv::test {
namespace {

using Change = std::function<void(fileInformation&)>;

// Starts from a plain My Folder PDF and applies the change last, so a case can override any field,
// even the key. The change must hold a callable, since calling an empty std::function throws; a
// case without changes passes a lambda that does nothing.
fileInformation pdfRow(const Change& change) {
    fileInformation row;
    row.displayName = "plan.pdf";
    row.uk = "/FILE/Docs/plan.pdf";
    row.fileExt = 8;
    change(row);
    return row;
}

// Builds cells for single records through the same entry point a list uses. Tests that measure
// icons swap the bundle's resources folder for a temporary one, and TearDown puts the old path
// back.
class FolderListCell : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The width of 320 is the base of the positions expected in the reuse test, for example
        // 294 = 320 - 26.
        table = std::make_shared<pf::TableView>(pf::Rect{0, 0, 320, 400});
    }
    void TearDown() override {
        // The main bundle is shared by the whole process, so a path left on the temporary folder
        // would reach later tests. The path is saved only when a test swaps it.
        if (!savedResources.empty()) pf::Bundle::main().setResourcesPath(savedResources);
        SessionTest::TearDown();
    }

    // Icons of chosen heights: "icon_pdf.png" 31 points high, "icon_word.png" 40.
    void useIconsOfKnownHeights() {
        // Read before the path is replaced. Call this once per test, because a second call would
        // save the temporary folder as the path to restore.
        savedResources = pf::Bundle::main().resourcesPath();
        // The heights 31 and 40 lie on either side of the limit below which an icon is drawn 34
        // high instead of 48, so the frame tells which image was used.
        resources.write("images/icon_pdf.png", pf::Image::blank(48, 31).pngData());
        resources.write("images/icon_word.png", pf::Image::blank(48, 40).pngData());
        pf::Bundle::main().setResourcesPath(resources.root().string());
    }

    std::shared_ptr<QVFolderListCell> cellFor(const fileInformation& row) {
        return QVFolderListCell::folderListCellFromTableView(*table, row, nullptr);
    }

    std::shared_ptr<pf::TableView> table;
    qvtest::TempFolder resources;  // images of chosen sizes
    std::string savedResources;
};

// The cases also fix which test wins when a record fits several kinds. The search flag comes
// first, so a folder that is a hit is FOLDER_SEARCHED, not FOLDER. The briefcase flag beats the
// key, so a record under /FILE/ becomes BRIEFCASEFILE, not MYFILE.
TEST_F(FolderListCell, KindsAndHeightsFollowTheRecordInOrder) {
    struct Case {
        const char* what;
        Change change;
        const char* identifier;  // after "QVFolderListCell_TYPE_"; "" for the blank cell
        // The second height applies while isSmallSizeFolderFileName is false. It differs only for
        // a share file among the hits, 100 instead of 80.
        double height, heightWithLargeNames;
    };
    // The inner lambda captures the change by value because the argument may be a temporary that
    // is gone before the case runs.
    auto hit = [](const Change& more) {
        return [more](fileInformation& r) { r.isSearchResult = true, more(r); };
    };
    auto folder = [](fileInformation& r) { r.fileType = 1, r.fileExt = 15, r.uk = "/FOLDER/Docs"; };
    auto share = [](fileInformation& r) { r.uk = "/SHAREFILE/7/Team/plan.pdf"; };
    const Case cases[] = {
        {"hit: folder", hit(folder), "FOLDER_SEARCHED", 80, 80},
        {"hit: My Folder file", hit([](auto&) {}), "MYFILE_SEARCHED", 80, 80},
        {"hit: share file", hit(share), "SHAREFILE_SEARCHED", 80, 100},
        {"hit elsewhere", hit([](auto& r) { r.uk = "/BINDER/b/1"; }), "", 60, 60},
        {"folder", folder, "FOLDER", 60, 60},
        {"briefcase file under /FILE/", [](auto& r) { r.isBriefCaseFile = true; }, "BRIEFCASEFILE", 80, 80},
        {"My Folder file", [](auto&) {}, "MYFILE", 80, 80},
        {"share file", share, "SHAREFILE", 80, 80},
        {"offline favourites entry", [](auto& r) { r.uk = "UK_OFFLINE_FVRTFOLDER_FILE"; }, "SHAREFILE", 80, 80},
        {"upload-queue row", [](auto& r) { r.uk = "task-1", r.fileExt = 16; }, "SENDFILE", 60, 60},
        {"anything else", [](auto& r) { r.uk = "elsewhere"; }, "NULL", 60, 60},
    };
    for (const auto& c : cases) {
        const fileInformation row = pdfRow(c.change);
        const std::string expected = *c.identifier ? std::string("QVFolderListCell_TYPE_") + c.identifier : "";
        EXPECT_EQ(QVFolderListCell::reuseIdentifierOf(QVFolderListCell::kindOf(row)), expected) << c.what;
        // The cell built must carry the identifier of the kind worked out for the record, or the
        // table would hand out a reused cell with the wrong layout.
        EXPECT_EQ(cellFor(row)->reuseIdentifier(), expected) << c.what;
        // Both values are set for each record, so no case depends on what the previous one left in
        // the config.
        config->isSmallSizeFolderFileName = false;
        EXPECT_EQ(QVFolderListCell::folderListCellHeight(row), c.heightWithLargeNames) << c.what;
        config->isSmallSizeFolderFileName = true;
        EXPECT_EQ(QVFolderListCell::folderListCellHeight(row), c.height) << c.what;
    }
}

TEST_F(FolderListCell, ABlankOrNullCellShowsNothingAndAnUploadRowPutsItsProgressAbove) {
    // A hit whose key fits no searched kind gets a cell without subviews. Its accessors return
    // null, so callers have to check them before use.
    const auto blank = cellFor(pdfRow([](auto& r) { r.isSearchResult = true, r.uk = "/BINDER/b/1"; }));
    EXPECT_FALSE(blank->labName());
    EXPECT_FALSE(blank->iconImageView());

    // For an upload row the progress text travels in accessiBility and is shown unchanged in the
    // label that otherwise holds time and size.
    const auto upload = cellFor(pdfRow([](auto& r) { r.uk = "t1", r.fileExt = 16, r.accessiBility = "1.5 KB  50.00％"; }));
    ASSERT_TRUE(upload->labName() && upload->labTimeSize());
    EXPECT_EQ(upload->labName()->text(), "plan.pdf");
    EXPECT_EQ(upload->labTimeSize()->text(), "1.5 KB  50.00％");
    // A smaller y is higher on the screen, so the progress line stands above the name.
    EXPECT_LT(upload->labTimeSize()->frame().origin.y, upload->labName()->frame().origin.y);
    EXPECT_FALSE(upload->labAuthor());
}

TEST_F(FolderListCell, SmallIconsAreDrawn34HighAndOthers48InTheirRow) {
    useIconsOfKnownHeights();
    const auto pdf = cellFor(pdfRow([](auto&) {}));  // an 80-point row
    // The icon is 31 high in the file and drawn at 34. Centring in 80 points would give y = (80 -
    // 34) / 2 = 23, and the cell places it one point lower.
    EXPECT_EQ(pdf->iconImageView()->frame(), (pf::Rect{6, 24, 48, 34}));
    // fileExt is still the PDF's 8, yet the Word icon is expected, so the icon follows the name
    // and not that number. Here y = (80 - 48) / 2 = 16.
    const auto word = cellFor(pdfRow([](auto& r) { r.displayName = "plan.docx", r.uk = "/FILE/Docs/plan.docx"; }));
    EXPECT_EQ(word->iconImageView()->frame(), (pf::Rect{6, 16, 48, 48}));
}

TEST_F(FolderListCell, AThumbnailShowsAtItsOwnSizeUnlessItCannotBeRead) {
    useIconsOfKnownHeights();
    auto picture = pdfRow([](auto& r) { r.isStartDownloadThumbnail = true; });
    // A 40 x 30 image centred on (30, 40) starts at x = 30 - 20 = 10 and y = 40 - 15 = 25. It is
    // not scaled to the icon sizes.
    picture.imgThumnails()["50"] = std::make_shared<pf::Image>(pf::Image::blank(40, 30));
    const auto shown = cellFor(picture);
    EXPECT_EQ(shown->iconImageView()->frame(), (pf::Rect{10, 25, 40, 30})) << "centred on (30, 40)";

    // The entry may hold a path instead of an image. This file does not exist, so the cell falls
    // back to the PDF icon.
    picture.imgThumnails()["50"] = std::string(resources.path("missing.jpg"));
    EXPECT_EQ(cellFor(picture)->iconImageView()->frame(), (pf::Rect{6, 24, 48, 34})) << "the named icon";

    const std::string kept = resources.write("kept.png", pf::Image::blank(50, 20).pngData());
    picture.imgThumnails()["50"] = kept;
    // A readable path gives the same centring: 30 - 25 = 5 and 40 - 10 = 30.
    EXPECT_EQ(cellFor(picture)->iconImageView()->frame(), (pf::Rect{5, 30, 50, 20}));

    // The entry still holds the readable path, so the flag alone is what turns the thumbnail off.
    picture.isStartDownloadThumbnail = false;
    EXPECT_EQ(cellFor(picture)->iconImageView()->frame(), (pf::Rect{6, 24, 48, 34})) << "no download started";
}

TEST_F(FolderListCell, AKeptPictureMarkedChangedOrDeletedShowsItsMarkOverItsThumbnail) {
    resources.write("images/icon_picture_upd.png", pf::Image::blank(48, 31).pngData());
    resources.write("images/icon_picture_del.png", pf::Image::blank(48, 40).pngData());
    useIconsOfKnownHeights();
    const auto hub = makeHub();
    auto engine = std::make_shared<OffLineBatchThread>();
    auto myFolder = std::make_shared<JobObject>();
    myFolder->folderType = 0;
    // The engine's only target. The cell finds a mark by looking for the picture's key in this
    // job's updateFiles and deleteFiles.
    engine->targetList.push_back(myFolder);
    hub->offlineThread.set(engine);
    auto picture = pdfRow([](auto& r) {
        r.displayName = "pic.jpg", r.uk = "/FILE/Docs/pic.jpg", r.fileExt = 2;
        // The record is both kept offline and ready to show a thumbnail, so the test can tell that
        // a mark takes precedence over the thumbnail.
        r.isOffLineMode = true, r.isStartDownloadThumbnail = true;
    });
    picture.imgThumnails()["50"] = std::make_shared<pf::Image>(pf::Image::blank(40, 30));

    struct Case {
        std::vector<std::string> changed, deleted;
        pf::Rect icon;
    };
    // Each outcome has its own frame: the 40 x 30 thumbnail, the 31-high mark drawn at 34 and the
    // 40-high mark drawn at 48. Comparing frames is therefore enough to know the image.
    const Case cases[] = {
        {{}, {}, {10, 25, 40, 30}},                      // the thumbnail
        {{"/FILE/Docs/pic.jpg"}, {}, {6, 24, 48, 34}},   // "icon_picture_upd.png", 31 high
        {{}, {"/FILE/Docs/pic.jpg"}, {6, 16, 48, 48}},   // "icon_picture_del.png", 40 high
    };
    for (const Case& c : cases) {
        // Both lists are replaced in each round, so a mark from the previous case cannot remain.
        myFolder->data->updateFiles = c.changed;
        myFolder->data->deleteFiles = c.deleted;
        // The two counts name the failing case: 00 for no mark, 10 for changed, 01 for deleted.
        EXPECT_EQ(cellFor(picture)->iconImageView()->frame(), c.icon) << c.changed.size() << c.deleted.size();
    }
}

TEST_F(FolderListCell, OwnerAndLocationLines) {
    pf::Localization::setTable({{"word_file_owner2", "Owner: "}, {"folder_name_myfolder2", "My Folder"},
                                {"folder_name_sharefolder2", "Share Folder"}});
    auto shareFile = pdfRow([](auto& r) { r.uk = "/SHAREFILE/7/Team/plan.pdf", r.ownername = "Ben"; });
    EXPECT_EQ(cellFor(shareFile)->labAuthor()->text(), "Owner: Ben");
    // A missing owner leaves the label's prefix standing; the line is not hidden.
    shareFile.ownername.reset();
    EXPECT_EQ(cellFor(shareFile)->labAuthor()->text(), "Owner: ");

    // Only the first path component is translated, FOLDER to My Folder and SHAREFOLDER to Share
    // Folder. A path starting with anything else is shown as it is.
    const std::pair<const char*, const char*> places[] = {
        {"FOLDER/Reports/plan.txt", "My Folder/Reports/plan.txt"},
        {"SHAREFOLDER/Team/plan.txt", "Share Folder/Team/plan.txt"},
        {"Elsewhere/plan.txt", "Elsewhere/plan.txt"},
    };
    for (const auto& place : places) {
        const auto briefcase = cellFor(pdfRow([&](auto& r) { r.isBriefCaseFile = true, r.fullPath = place.first; }));
        EXPECT_EQ(briefcase->labAuthor()->text(), place.second);
    }
}

// A table of one row drawn by the folder cells.
class OneRow : public pf::TableViewDataSource {
public:
    // Keeps its own copy of the record, so the caller may pass a temporary.
    explicit OneRow(fileInformation row) : row_(std::move(row)) {}
    int64_t numberOfRowsInSection(pf::TableView&, int64_t) override { return 1; }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath) override {
        // Takes the cell from the table that asks, so that table's reuse pool is the one being
        // tested.
        return QVFolderListCell::folderListCellFromTableView(table, row_, nullptr);
    }

private:
    fileInformation row_;
};

TEST_F(FolderListCell, AReusedShareCellFollowsTheNewTableWidth) {
    const auto source = std::make_shared<OneRow>(pdfRow([](auto& r) { r.uk = "/SHAREFILE/7/Team/plan.pdf"; }));
    table->setDataSource(source);
    table->layoutIfNeeded();
    const auto first = std::dynamic_pointer_cast<QVFolderListCell>(table->cellForRowAtIndexPath({}));
    ASSERT_TRUE(first);
    // The access image starts 26 points from the right edge: 320 - 26 = 294.
    EXPECT_EQ(first->accessImageView()->frame().origin.x, 294);

    // The width grows by 55 points. The reload makes the table ask for its row again, which gives
    // the pooled cell a chance to be used.
    table->setFrame({0, 0, 375, 400});
    table->reloadData();
    table->layoutIfNeeded();
    const auto reused = std::dynamic_pointer_cast<QVFolderListCell>(table->cellForRowAtIndexPath({}));
    // It must be the very same cell object. A newly built one would have the right frames anyway
    // and would prove nothing about updating an old layout.
    ASSERT_EQ(reused, first);
    // The margins stay and the widths follow the table: 375 - 26 = 349 for the image, 375 - 66 =
    // 309 for the name and 375 - 92 = 283 for the owner line.
    EXPECT_EQ(reused->accessImageView()->frame().origin.x, 349);
    EXPECT_EQ(reused->labName()->frame().size.width, 309);
    EXPECT_EQ(reused->labAuthor()->frame().size.width, 283);
}

}  // namespace
}  // namespace qv::test
