// Renaming from the file menu: a file keeps its extension, a name another row has is refused
// before any request, a folder is renamed by its escaped key, and the name field's limits.
#include "FileMenuTestSupport.h"

#include "browser/FileMenuActions.h"
#include "browser/NameFieldLengthRule.h"
#include "browser/SearchViewController.h"

namespace qv::test {
namespace {

class RenameTest : public FileMenuTest {
protected:
    // Goes through the row's menu and the dialog, and leaves any alert open, so a refusal can be
    // read by the caller.
    void rename(const std::string& row, const std::string& name) {
        choose(row, "menu_file_rename");
        enterName(name);
    }
};

TEST_F(RenameTest, AFileKeepsItsExtensionAndMayNotTakeAnotherRowsName) {
    openDocs();
    // The dialog puts the extension back: "report" becomes "report.pdf", which is the name the
    // file already has.
    rename("report.pdf", "report");
    EXPECT_EQ(titleAndMessage(), "menu_file_rename / message_can_not_rename_for_same_file_name") << "its own name";
    answer("alert_ok");
    EXPECT_TRUE(requestsOf("PUT").empty());

    // "summary" gets ".pdf" added. "Summary.PDF" already ends in the extension, whatever its
    // letter case, so nothing is added, and a change of case alone is not refused as the same
    // name.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {{"summary", "PUT /FILE/Docs/summary.pdf"}, {"Summary.PDF", "PUT /FILE/Docs/Summary.PDF"}};
    std::string current = "report.pdf";
    for (const auto& c : cases) {
        server->recorder().clear();
        rename(current, c.typed);
        ASSERT_FALSE(requestsOf("PUT").empty()) << c.typed;
        EXPECT_EQ(requestsOf("PUT").front(), c.sent);
        // "PUT /FILE/Docs/" is 15 characters long, so what is left is the new file name, the row
        // the next pass renames.
        current = std::string(c.sent).substr(15);
        EXPECT_TRUE(driver.runUntil([&] { return driver.find(current) != nullptr; })) << "listed again: " << current;
    }
    EXPECT_EQ(record->isShowRenameDialog, false);
}

TEST_F(RenameTest, AFolderIsRenamedByItsKeyAndTheDialogMarkStaysOnCancel) {
    openDocs();
    rename("Old", "New");
    EXPECT_EQ(requestsOf("PUT"), std::vector<std::string>{"PUT /FOLDER/Docs/New"});
    EXPECT_EQ(header("/FOLDER/Docs/New", "x-xqs-folder-rename-src"), "/FOLDER/Docs/Old");
    EXPECT_EQ(header("/FOLDER/Docs/New", "x-xqs-uptype"), "2");
    EXPECT_TRUE(driver.runUntil([&] { return driver.find("New") != nullptr; }));

    choose("New", "menu_file_rename");
    EXPECT_TRUE(record->isShowRenameDialog);
    answer("alert_cancel");
    EXPECT_TRUE(record->isShowRenameDialog) << "cancel leaves the mark";
    // The other row is a file, yet its name is refused for a folder as well. The dialog also opens
    // normally although the mark is still set.
    rename("New", "report.pdf");
    EXPECT_EQ(titleAndMessage(), "menu_file_rename / message_same_folder_name_exist");
}

TEST_F(RenameTest, AKeyWithALineBreakTravelsEscapedInItsHeader) {
    folder(docs.id, "two\nlines");
    openDocs();
    // Selects the row and calls the menu action directly instead of choosing it by its label,
    // which contains the line break.
    screen->currentSelectedFileInfo = rowOf(*screen, "two\nlines");
    ASSERT_TRUE(screen->currentSelectedFileInfo);
    screen->fileMenu().dispatch("menu_file_rename");
    driver.settle();
    enterName("one line");
    EXPECT_EQ(requestsOf("PUT"), std::vector<std::string>{"PUT /FOLDER/Docs/one%20line"});
    // A raw line break would end the header line, so the old key travels with %0A in its place.
    EXPECT_EQ(headerOf("PUT", "/FOLDER/Docs/one%20line", "x-xqs-folder-rename-src"), "/FOLDER/Docs/two%0Alines");
    EXPECT_TRUE(driver.runUntil([&] { return rowOf(*screen, "one line") != nullptr; })) << "renamed on the server";
}

TEST_F(RenameTest, ARenameAmongTheHitsOfASearchSearchesAgain) {
    openDocs();
    screen->doSearch("report", true);
    driver.settle();
    const auto hits = std::dynamic_pointer_cast<SearchViewController>(navigation->topViewController());
    ASSERT_TRUE(hits);
    ASSERT_EQ(names(*hits), std::vector<std::string>{"report.pdf"});
    server->recorder().clear();
    rename("report.pdf", "report 2");
    const auto lines = targets();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "PUT /FILE/Docs/report%202.pdf");
    EXPECT_NE(lines[1].find("SEARCH"), std::string::npos) << "searched again: " << lines[1];
    EXPECT_TRUE(driver.runUntil([&] { return names(*hits) == std::vector<std::string>{"report 2.pdf"}; }));
}

TEST(RenameFieldLimit, TheRenameFieldCountsTheShortcutsTargetExtension) {
    fileInformation pdf;
    pdf.displayName = "report.pdf";
    fileInformation shortcut;
    shortcut.displayName = "plan.xlsx.fvrt";
    shortcut.fileExt = fileInformation::kFileExtShortCut;
    EXPECT_EQ(NameFieldLengthRule::limitFor(NameFieldLengthRule::kRenameFieldTag, &pdf), 200u);
    // Ten less than for report.pdf, and ten is the length of ".xlsx.fvrt", the target's extension
    // together with the shortcut's own.
    EXPECT_EQ(NameFieldLengthRule::limitFor(NameFieldLengthRule::kRenameFieldTag, &shortcut), 190u);
    // With a tag other than the rename field's, the same file gets a different limit.
    EXPECT_EQ(NameFieldLengthRule::limitFor(101016, &pdf), 256u);
}

}  // namespace
}  // namespace qv::test
