// The memo folder screen and the folder memo editor: the new memo's name (the ".txt" rule, a
// long paste cut to the limit), the queued upload into today's memo folder with CR LF, the
// calendar's jump, and the read-only viewer.
#include "MemoTestSupport.h"

#include "memo/MemoEditView.h"
#include "memo/MemoEditViewController.h"
#include "memo/MemoNameField.h"
#include "memo/MemoViewController.h"
#include "memo/QVMemoEditViewController.h"
#include "screens/ScreenRegistry.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <regex>

namespace qv {
namespace {

// Drives the memo folder screen and the folder memo editor against the in-process server, checking
// both what the screens show and what the server receives. Tests that start from the folder call
// open(), which pushes one MemoViewController, and then find the dialog or the editor through
// whatever is on top of the navigation. Dialog answers are mostly handed straight to the alert
// callback. An upload runs after the save has returned, so those tests run the batch until the
// store or the request record shows it.
class MemoFolderTest : public test::MemoTest {
protected:
    // The screen goes before the base class takes down the environment it lives in; as a member it
    // would otherwise survive until the fixture itself is destroyed.
    void TearDown() override {
        screen.reset();
        MemoTest::TearDown();
    }
    void open() {
        screen = std::make_shared<MemoViewController>();
        navigation->pushViewController(screen, false);
        driver.settle();
    }
    // Null both without an alert and for an alert without fields, so a test asserts the result
    // before using it.
    std::shared_ptr<pf::TextField> dialogField() const {
        const auto alert = driver.visibleAlert();
        return alert && !alert->textFields().empty() ? alert->textFields().front() : nullptr;
    }
    // Null when another kind of screen is on top, so the cast also proves that the editor opened.
    std::shared_ptr<QVMemoEditViewController> editorOnTop() const {
        return std::dynamic_pointer_cast<QVMemoEditViewController>(navigation->topViewController());
    }

    std::shared_ptr<MemoViewController> screen;
};

TEST_F(MemoFolderTest, TheNewMemoDialogAddsTxtUnlessTheNameEndsSo) {
    open();
    ASSERT_TRUE(driver.tap("ic_menu_edit")) << driver.lastError();
    driver.settle();
    const auto field = dialogField();
    ASSERT_TRUE(field);
    // The virtual clock supplies the first fourteen digits, 2026-01-01 09:00:00; the last three
    // are left open.
    EXPECT_TRUE(std::regex_match(field->text(), std::regex("20260101090000_[0-9]{3}\\.txt"))) << field->text();
    snapshot("memo-folder-new-dialog");
    for (const auto& [typed, name] : std::vector<std::pair<std::string, std::string>>{{"abc", "abc.txt"},
                                                                                     {"abc.TXT", "abc.TXT"}}) {
        // "abc" gains the ending, while "abc.TXT" keeps its own because the ending is compared
        // without regard to case.
        const pf::StringMap option{{"TEXTFIELD_NEWMEMO", typed}};
        screen->alertViewTag(MemoViewController::kNewMemoTag, 0, &option);
        driver.settle();
        const auto editor = editorOnTop();
        ASSERT_TRUE(editor) << typed;
        EXPECT_EQ(editor->displayName(), name);
        EXPECT_FALSE(editor->remoteFileUrl());
        // The first round's editor has to leave the stack, or the second round could find it and
        // pass without opening its own.
        navigation->popToViewController(screen, false);
    }
}

TEST_F(MemoFolderTest, ALongPasteIsCutToTheNameLimit) {
    open();
    auto field = std::make_shared<pf::TextField>();
    // The field is in no window; the tag is what marks it as the name field.
    field->setTag(MemoNameField::kNameFieldTag);
    // False refuses the change as pasted, yet the field is filled all the same: the screen writes
    // the first 196 of the 300 characters itself.
    EXPECT_FALSE(screen->shouldChangeCharactersInRange(*field, {0, 0}, std::string(300, 'p')));
    EXPECT_EQ(field->text(), std::string(196, 'p')) << "196 and \".txt\" make 200";
    field->setText(std::string(196, 'p'));
    EXPECT_FALSE(screen->shouldChangeCharactersInRange(*field, {196, 0}, "q"));
    // 192 letters and "a.tx" make 196 characters, already at the plain limit; the "t" makes 197
    // and is let in because it completes ".txt".
    field->setText(std::string(196, 'p').substr(0, 192) + "a.tx");
    EXPECT_TRUE(screen->shouldChangeCharactersInRange(*field, {196, 0}, "t")) << "a name ending in .txt may reach 200";
}

TEST_F(MemoFolderTest, SaveQueuesTheMemoIntoTodaysFolderWithCrLf) {
    open();
    const pf::StringMap option{{"TEXTFIELD_NEWMEMO", "20260101090000_123.txt"}};
    screen->alertViewTag(MemoViewController::kNewMemoTag, 0, &option);
    driver.settle();
    const auto editor = editorOnTop();
    ASSERT_TRUE(editor);
    editor->textView()->setText("Call the bank\nat nine");
    snapshot("memo-folder-editor");
    editor->saveAction();
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), screen) << "closed at once";
    // The editor closes before the upload has run, so the store is polled. The folders are the
    // virtual clock's year, month and day.
    ASSERT_TRUE(runBatchUntil([&] { return storedText(folder(folder(folder(folder("", "Memo").id, "2026").id, "01").id, "01").id,
                                                       "20260101090000_123.txt") != "<missing>"; }));
    const auto day = folder(folder(folder(folder("", "Memo").id, "2026").id, "01").id, "01");
    // The single LF typed becomes CR LF, and no line end is added after the last line.
    EXPECT_EQ(storedText(day.id, "20260101090000_123.txt"), "Call the bank\r\nat nine");
    bool posted = false;
    for (const auto& line : targets()) posted = posted || line.starts_with("POST /FILE/Memo/2026/01/01/20260101090000_123.txt");
    EXPECT_TRUE(posted) << ::testing::PrintToString(targets());
}

TEST_F(MemoFolderTest, AnUnchangedFileIsStillWrittenBackAndTheViewerCannotEdit) {
    const auto memoDay = folder(folder("", "Memo").id, "notes");
    file(memoDay.id, "plan.txt", "old\r\n");
    // The editor gets the text "old" and nothing is typed before the save, so a write can only
    // come from the save itself.
    auto editor = std::make_shared<QVMemoEditViewController>(std::string("/FILE/Memo/notes/plan.txt"), "plan.txt",
                                                             std::nullopt, "old");
    navigation->pushViewController(editor, false);
    driver.settle();
    EXPECT_EQ(editor->savePath(), "/FILE/Memo/notes/plan.txt");
    editor->saveAction();
    // The request is awaited rather than the content, which need not show that an unedited memo
    // was written. An existing file goes by PUT, the new memo in the test above by POST.
    ASSERT_TRUE(runBatchUntil([&] {
        for (const auto& line : targets()) {
            if (line.starts_with("PUT /FILE/Memo/notes/plan.txt")) return true;
        }
        return false;
    }));

    // The viewer is given only a name and a path; its text comes from this setting, which must be
    // filled before the viewer is pushed.
    settings->initialContentOfCurrentFile.set("see https://example.com");
    auto viewer = std::make_shared<MemoEditViewController>("plan.txt", std::string("/FILE/Memo/notes/plan.txt"));
    navigation->pushViewController(viewer, false);
    driver.settle();
    EXPECT_EQ(viewer->title(), "plan.txt");
    EXPECT_EQ(viewer->contentsTextField()->text(), "see https://example.com");
    EXPECT_FALSE(viewer->contentsTextField()->isEditable());
    EXPECT_FALSE(viewer->textViewShouldBeginEditing(*viewer->contentsTextField()));
}

TEST_F(MemoFolderTest, TheCalendarJumpsToADaysMemoFolder) {
    const auto jump = ScreenRegistry::makeDateFolder(DateFolderKind::memoFolder, std::make_shared<fileInformation>());
    ASSERT_FALSE(jump.empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<MemoViewController>(jump.screen));
}

}  // namespace
}  // namespace qv
