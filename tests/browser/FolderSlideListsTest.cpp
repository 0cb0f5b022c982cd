/*
 * Opens the slide list panel from a folder row and follows a typed name or a ticked list through
 * to the requests sent and the text stored on the emulated server. With a picture the panel's work
 * writes the list file itself; with a PDF it hands options to the screen, which records them
 * instead of opening a viewer. The tests share one server folder of lists, and the request log is
 * cleared once a panel is open, so each check sees what its own taps caused. The last test covers
 * a separate picker, which reports its choice through a notification.
 */
#include "browser/FolderSlideLists.h"
#include "browser/SlideSelectViewController.h"

#include "FolderScreenTestSupport.h"
#include "browser/BrowserConnections.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/opening/PdfInfoModel.h"
#include "storage/opening/SlideListFile.h"
#include "browser/SlidePanelView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>


namespace qv::test {
namespace {

// A folder screen that notes what it would open instead of opening it.
class RecordingScreen : public ShareViewController {
public:
    // One call adds one entry to both vectors, so the same index in opened and options means the
    // same call. A null option is stored as a fresh empty one, which lets the tests read
    // options[n] without a null check.
    void documentEdit(const std::shared_ptr<fileInformation>& row, std::shared_ptr<OpenFileOption> option) override {
        opened.push_back(fileInformation::textOf(row->displayName));
        options.push_back(option ? option : std::make_shared<OpenFileOption>());
    }
    std::vector<std::string> opened;
    std::vector<std::shared_ptr<OpenFileOption>> options;
};

// Three slides in two entries, with the numbers interleaved: the PDF has slides 1 and 3, the
// picture has slide 2. The next free number is therefore 4, which neither the count of entries (2)
// nor the number in the last entry (2) would lead to.
const std::string kHeld = std::string(SlideListFile::kDeclaration) +
                          "<SlideListInfo><PDF><FullPath><![CDATA[/FILE/Docs/r.pdf]]></FullPath>"
                          "<OwnerName><![CDATA[Ann]]></OwnerName>"
                          "<Slide><SlideNum>1</SlideNum><PDFPageNo>2</PDFPageNo><RegistUsr>ann</RegistUsr></Slide>"
                          "<Slide><SlideNum>3</SlideNum><PDFPageNo>1</PDFPageNo><RegistUsr>ann</RegistUsr></Slide></PDF>"
                          "<Picture><FullPath><![CDATA[/FILE/Photos/h.png]]></FullPath><OwnerName><![CDATA[Ann]]>"
                          "</OwnerName><SlideNum>2</SlideNum><RegistUsr>ben</RegistUsr></Picture></SlideListInfo>";

class FolderSlideListsTest : public FolderScreenTest {
protected:
    // Photos is looked up rather than created, so the base fixture has to have made it already;
    // the result is used without a check. The files are in place before the screen is pushed, and
    // the log is cleared last so that none of this setup shows up in targets().
    void SetUp() override {
        FolderScreenTest::SetUp();
        BrowserConnections::install();
        config->currentServerVersion.set("2.1,2.7");
        slides = folder("", ".MySlide.");
        const auto photos = server->store().child(myRoot().id, "Photos");
        file(photos->id, "h.png", "picture");
        const auto docs = folder("", "Docs");
        file(docs.id, "r.pdf", "%PDF-1.4");
        file(docs.id, "notes.txt", "text");
        screen = push(std::make_shared<RecordingScreen>());
        server->recorder().clear();
    }

    // Settling comes before clearing, so the requests made while the panel opens are dropped
    // together with the older ones. The caller has to keep the returned pointer to reach the
    // panel, and checks it for null where that matters.
    std::shared_ptr<FolderSlideLists> open(const std::string& folderUk, const std::string& name) {
        auto work = FolderSlideLists::openSlidePanelView(screen, listedRow(folderUk, name));
        driver.settle();
        server->recorder().clear();
        return work;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks still run. The prefilled name is checked before it is replaced, which pins the
    // default a user sees.
    void typeListName(FolderSlideLists& work, const std::string& name) {
        ASSERT_TRUE(driver.tap(work.panel()->btnAddFile())) << driver.lastError();
        driver.settle();
        auto dialog = driver.visibleAlert();
        ASSERT_TRUE(dialog && !dialog->textFields().empty());
        const auto& field = dialog->textFields().front();
        EXPECT_EQ(field->tag(), FolderSlideLists::kListNameFieldTag);
        EXPECT_EQ(field->text(), "pdfpicker_name_slidelist_dft.slist");
        field->setText(name);
        ASSERT_TRUE(driver.tapAlertAction("alert_ok")) << driver.lastError();
        driver.settle();
    }
    // Reads from the list folder by its id and gives "<missing>" when there is no such file, which
    // the tests use to prove that nothing was written.
    std::string stored(const std::string& name) { return storedText(slides.id, name); }
    // Selects by shown name, then confirms. If no row matches, the selection stays as it was and
    // OK is tapped anyway; with two equal names the later row wins, because the loop does not stop
    // at the first match.
    void tickList(FolderSlideLists& work, const std::string& name) {
        const auto& rows = work.panel()->dataArrayQV();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (fileInformation::textOf(rows[i]->displayName) == name) work.panel()->setSelectIndex(static_cast<int64_t>(i));
        }
        ASSERT_TRUE(driver.tap("alert_ok")) << driver.lastError();
        driver.settle();
    }

    // Tests reach stored lists through this folder's id, and the panel shows the same folder as
    // /FOLDER/.MySlide.
    qvserver::StoredObject slides;
    std::shared_ptr<RecordingScreen> screen;
};

// The stored text is compared whole, so it also shows what is left out: the new entry has slide
// number 1 and the registering user, but no OwnerName element.
TEST_F(FolderSlideListsTest, ANewListFromAPictureIsOneSlideUploadedAsANewFile) {
    auto work = open("/FOLDER/Photos", "h.png");
    ASSERT_TRUE(work);
    EXPECT_EQ(fileInformation::textOf(work->panel()->infoArray().back()->uk), "/FOLDER/.MySlide.");
    typeListName(*work, "Road");
    EXPECT_EQ(stored("Road.slist"),
              std::string(SlideListFile::kDeclaration) +
                  "<SlideListInfo><Picture><FullPath><![CDATA[/FILE/Photos/h.png]]></FullPath><SlideNum>1</SlideNum>"
                  "<RegistUsr>ann</RegistUsr></Picture></SlideListInfo>");
    // rfind with position 0 is a test for the beginning, so whatever follows the path in the
    // request does not matter. Looking at the last request also shows that nothing was sent after
    // the upload.
    EXPECT_EQ(targets().back().rfind("POST /FILE/.MySlide./Road.slist", 0), 0u) << targets().back();
    // A new list is sent with the edit permission 1, whereas replacing a list sends the permission
    // that file already has.
    EXPECT_EQ(header("/FILE/.MySlide./Road.slist", "x-xqs-editpermission"), "1");
    EXPECT_EQ(alertText(), "(none)");
}

// "Road" gains the extension, while "Deck.SLIST" and "mixed.sList" keep theirs as typed, so the
// comparison ignores case. "Taken" has to be completed to "Taken.slist" before it is compared with
// the shown names, or the clash would be missed.
TEST_F(FolderSlideListsTest, ListNamesGetTheExtensionOnceAndAShownNameIsRefused) {
    // Created before the panel opens, so that the name is among its rows and the refusal needs no
    // request.
    file(slides.id, "Taken.slist", "<SlideListInfo/>");
    struct Case {
        std::string typed, stored, alert;
    };
    for (const Case& c : {Case{"Road", "Road.slist", "(none)"}, Case{"Deck.SLIST", "Deck.SLIST", "(none)"},
                          Case{"mixed.sList", "mixed.sList", "(none)"},
                          Case{"Taken", "", "title_error / message_same_folder_name_exist"}}) {
        auto work = open("/FOLDER/Photos", "h.png");
        typeListName(*work, c.typed);
        EXPECT_EQ(alertText(), c.alert) << c.typed;
        // An empty stored name marks the refused case. The panel is still open after a refusal, so
        // it is closed here before the next turn opens another one.
        if (c.stored.empty()) {
            EXPECT_TRUE(targets().empty()) << c.typed << ": nothing is sent";
            work->panel()->close();
            driver.settle();
        } else {
            EXPECT_NE(stored(c.stored), "<missing>") << c.typed;
        }
    }
}

// A typed name gives slide mode 1 and the full path of the list to be written. A ticked list gives
// slide mode 3 and the file's own information, so that the viewer can save back to it.
TEST_F(FolderSlideListsTest, APdfOpensThePageViewerInItsSlideModes) {
    file(slides.id, "Deck.slist", kHeld);
    auto work = open("/FOLDER/Docs", "r.pdf");
    typeListName(*work, "New");
    // This has to be a fatal check, because options[0] is read next and would be out of range if
    // nothing had been opened.
    ASSERT_EQ(screen->opened, std::vector<std::string>{"r.pdf"});
    EXPECT_EQ(screen->options[0]->text(OpenFileOption::kIsSlideMode1), "1");
    EXPECT_EQ(screen->options[0]->text(OpenFileOption::kSlideFileName), "/FOLDER/.MySlide./New.slist");
    EXPECT_EQ(stored("New.slist"), "<missing>") << "the viewer writes it";

    work = open("/FOLDER/Docs", "r.pdf");
    tickList(*work, "Deck.slist");
    ASSERT_EQ(screen->opened.size(), 2u);
    EXPECT_EQ(screen->options[1]->text(OpenFileOption::kIsSlideMode3), "1");
    EXPECT_EQ(fileInformation::textOf(screen->options[1]->slideFileInfoForSave->displayName), "Deck.slist");
    // The text of the ticked list is fetched for the viewer and kept in the settings exactly as
    // stored.
    EXPECT_EQ(settings->initialContentOfCurrentFile.get(), kHeld);
}

// Slides 1 and 3 of the PDF and slide 2 of the picture are held, so the new slide becomes 4. It is
// added as an entry of its own at the end, and the existing entries keep their order, owners and
// numbers.
TEST_F(FolderSlideListsTest, APictureAppendedToThreeSlidesIsTheFourthAndTheListIsReplaced) {
    const auto deck = file(slides.id, "Deck.slist", kHeld);
    auto work = open("/FOLDER/Photos", "h.png");
    tickList(*work, "Deck.slist");
    EXPECT_EQ(stored("Deck.slist"),
              std::string(SlideListFile::kDeclaration) +
                  "<SlideListInfo><PDF><FullPath><![CDATA[/FILE/Docs/r.pdf]]></FullPath>"
                  "<OwnerName><![CDATA[Ann]]></OwnerName>"
                  "<Slide><SlideNum>1</SlideNum><PDFPageNo>2</PDFPageNo><RegistUsr>ann</RegistUsr></Slide>"
                  "<Slide><SlideNum>3</SlideNum><PDFPageNo>1</PDFPageNo><RegistUsr>ann</RegistUsr></Slide></PDF>"
                  "<Picture><FullPath><![CDATA[/FILE/Photos/h.png]]></FullPath><OwnerName><![CDATA[Ann]]></OwnerName>"
                  "<SlideNum>2</SlideNum><RegistUsr>ben</RegistUsr></Picture>"
                  "<Picture><FullPath><![CDATA[/FILE/Photos/h.png]]></FullPath><SlideNum>4</SlideNum>"
                  "<RegistUsr>ann</RegistUsr></Picture></SlideListInfo>")
        << "the same picture on two slides stays two entries";
    // The replacement is addressed by the id of the file, not by folder and name. The modification
    // time and the edit permission sent with it are those of the stored file.
    EXPECT_EQ(header("/FILE/" + deck.id, "x-xqs-uptype"), "0");
    EXPECT_EQ(header("/FILE/" + deck.id, "x-xqs-timestamp"), std::to_string(deck.modifiedMs));
    EXPECT_EQ(header("/FILE/" + deck.id, "x-xqs-editpermission"), std::to_string(deck.editpermission));
    EXPECT_EQ(alertText(), "(none)");
}

// An unclosed element, bytes that are not text and a plain line of text all have to end in the
// same alert, whose message is empty. A list that cannot be read is left alone rather than
// replaced by one that holds only the new slide.
TEST_F(FolderSlideListsTest, ListsThatCannotBeReadAndRefusedSavesWriteNothing) {
    struct Case {
        std::string name, content, alert;
    };
    // The binary content is built with an explicit length of 5 because it contains a zero byte, at
    // which a plain C string would end.
    for (const Case& c : {Case{"Damaged.slist", "<SlideListInfo><Picture>", "title_error / "},
                          Case{"Binary.slist", std::string("\xff\xfe\x80\x00\x81", 5), "title_error / "},
                          Case{"Plain.slist", "/FILE/Docs/r.pdf\n", "title_error / "}}) {
        file(slides.id, c.name, c.content);
        auto work = open("/FOLDER/Photos", "h.png");
        tickList(*work, c.name);
        EXPECT_EQ(alertText(), c.alert) << c.name;
        EXPECT_EQ(stored(c.name), c.content) << c.name;
        // Writing the same bytes back would pass the check of the stored text, so the requests are
        // searched for a PUT as well.
        for (const auto& line : targets()) EXPECT_NE(line.rfind("PUT", 0), 0u) << c.name << ": " << line;
    }
    // The name exists on the server though the panel does not show it yet.
    answerWith("POST", "/FILE/.MySlide./Late.slist*", 409, "<Error><Code>Conflict</Code></Error>", 1);
    // The upload is answered with a conflict once, and the user is told the same as when the panel
    // finds the name among its own rows.
    auto work = open("/FOLDER/Photos", "h.png");
    typeListName(*work, "Late");
    EXPECT_EQ(alertText(), "title_error / message_same_folder_name_exist");
}

// The panel is first shown to be attached to a view, otherwise finding it detached at the end
// would prove nothing.
TEST_F(FolderSlideListsTest, OkWithoutAChosenListOnlyClosesThePanel) {
    auto work = open("/FOLDER/Photos", "h.png");
    ASSERT_TRUE(work->panel()->superview());
    ASSERT_TRUE(driver.tap("alert_ok")) << driver.lastError();
    driver.settle();
    EXPECT_TRUE(targets().empty());
    // The work may have let go of its panel by now, so the pointer is tested before its superview
    // is asked for.
    const auto closed = work->panel();
    EXPECT_FALSE(closed && closed->superview());
    EXPECT_TRUE(screen->opened.empty());
}

// The inner block ends the test's own hold on the work. After that only the mutual hold between
// panel and work could keep it alive, so the weak pointer expires only if taking the panel off its
// superview broke that cycle.
TEST_F(FolderSlideListsTest, APanelWhoseHostLetsGoTakesItsWorkWithIt) {
    std::weak_ptr<FolderSlideLists> watched;
    {
        const auto work = open("/FOLDER/Photos", "h.png");
        ASSERT_TRUE(work && work->panel());
        watched = work;
        work->panel()->removeFromSuperview();
    }
    EXPECT_TRUE(watched.expired()) << "the panel and the work driving it hold each other";
}

// Tapping a text file has to leave the picker open and post nothing. Tapping a picture posts
// exactly one model and returns to the screen below.
TEST_F(FolderSlideListsTest, ThePickerOffersTheTwoAreasAndPostsAPictureAsOneSlide) {
    auto picker = push(std::make_shared<SlideSelectViewController>());
    EXPECT_EQ(names(*picker), (std::vector<std::string>{"folder_name_myfolder2", "folder_name_sharefolder2"}));
    EXPECT_EQ(picker->tableView()->frame().origin.y, SlideSelectViewController::kTableTop);
    EXPECT_EQ(picker->tableView()->frame().size.height, picker->view()->bounds().size.height - 108);
    std::vector<std::shared_ptr<PdfInfoModel>> posted;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        std::string(SlideSelectViewController::kNotificationGoToSlideSave2), nullptr, [&](const pf::Notification& note) {
            // asArray gives a null pointer when the entry is not an array, so such a notification
            // adds nothing and the count check below fails instead of crashing.
            const auto* added = note.userInfo.get(std::string(SlideSelectViewController::kSlideAddArray)).asArray();
            if (added) {
                for (const auto& value : *added) posted.push_back(PdfInfoModel::fromValue(value));
            }
        });
    tapRow("folder_name_myfolder2");
    tapRow("Docs");
    tapRow("notes.txt");
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(navigation->topViewController(), picker) << "other kinds do nothing";
    // This row leads back up from Docs, to the level where Photos is listed.
    tapRow("folder_name_frontfolder");
    tapRow("Photos");
    tapRow("h.png");
    // The observer writes into the local vector by reference, so it is removed before the fatal
    // check below can end the test and destroy that vector.
    pf::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted[0]->isImagePIC && posted[0]->isSelected);
    EXPECT_EQ(posted[0]->fullPathPDF, "/FILE/Photos/h.png");
    EXPECT_EQ(posted[0]->registerUser, "ann");
    EXPECT_EQ(posted[0]->OwnerName, "ann");
    EXPECT_EQ(navigation->topViewController(), screen) << "the picker closed";
}

}  // namespace
}  // namespace qv::test
