/*
 * Checks how pages marked in a PDF viewer become slide list text, and how that text is saved. The
 * first two tests drive SlideWorkingLists and SlideListFile directly, with no screen. The rest run
 * on SlideSaveTest, which opens one document in slide mode 1, 2 or 3 against an emulated server,
 * taps the real bar buttons and then compares requests, stored text, alerts and the folder refresh
 * count. A fixture test calls open() before mark() and save(), because open() finds the viewer,
 * pins its bars and clears the request log. The last test pushes its own viewer subclass instead,
 * to follow the save dialogs of the slide viewer.
 */
#include "support/NavigationEmulatorTest.h"
#include "support/PageWorkEnd.h"

#include "viewer/PdfImageViewController.h"
#include "viewer/PdfPageSource.h"
#include "viewer/SlideModeCommands.h"
#include "viewer/SlideWorkingLists.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "common/AlertView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "server/PageDocuments.h"
#include "server/ServerCrypto.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/opening/OpenFileOption.h"

#include <gtest/gtest.h>


namespace qv::test {
namespace {

// Wraps ready-made entries in the declaration and root element. Comparisons are on the whole
// string, so element order and spacing count. An empty argument gives the text of a list without
// slides.
std::string listText(const std::string& entries) {
    return std::string(SlideListFile::kDeclaration) + "<SlideListInfo>" + entries + "</SlideListInfo>";
}

// Both numbers go in as they appear in the file, counted from 1. A record with indexPageNo 4 is
// therefore expected as page 5. The user is inserted unescaped, so a caller must pass the escaped
// form, as in "a&amp;b".
std::string slideText(int number, int page, const std::string& user) {
    return "<Slide><SlideNum>" + std::to_string(number) + "</SlideNum><PDFPageNo>" + std::to_string(page) +
           "</PDFPageNo><RegistUsr>" + user + "</RegistUsr></Slide>";
}

// ---- the lists and their text, without a screen

struct MarkedPage {
    std::string path;
    int page;  // 1-based, as shown
    std::string owner;
    std::string user = "u1";
};

// Marks the pages in the given order through toggle(), as taps on the pick button would, and
// returns the resulting working list. Because toggle() also unmarks, naming the same page of the
// same file twice leaves it out. The caller supplies the lists object, so it can carry on with its
// state afterwards.
SlideListFile::Slides marked(const std::vector<MarkedPage>& pages, SlideWorkingLists& lists) {
    for (const auto& mark : pages) {
        PdfInfoModel page;
        page.fullPathPDF = mark.path;
        // Records count pages from 0, while the tables here use the number shown to the user.
        page.indexPageNo = mark.page - 1;
        page.OwnerName = mark.owner;
        page.registerUser = mark.user;
        (void)lists.toggle(page);
    }
    return lists.edit();
}

TEST(SlideXml, TheWorkingListWrittenAsOneTable) {
    // Builds records with chosen slide numbers, which toggle() would not produce. The same value
    // serves as slide number and zero-based page, so the input 4 must come out as page 5 whatever
    // new slide number it gets.
    const auto numbered = [](std::vector<int64_t> numbers) {
        SlideListFile::Slides slides;
        for (const int64_t number : numbers) {
            auto slide = std::make_shared<PdfInfoModel>();
            slide->fullPathPDF = "/d/a.pdf";
            slide->slideNum = number;
            slide->indexPageNo = number;
            slide->registerUser = "u1";
            slide->isSelected = true;
            slides.push_back(slide);
        }
        return slides;
    };
    struct Case {
        const char* name;
        // A function rather than a finished string, so each text is built while its own case is
        // being checked and a failure carries that case's name.
        std::function<std::string()> written;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"marks 5, 2, 9 in marking order",
         [] {
             SlideWorkingLists lists;
             // The order of marking decides the slide numbers, not the page order: 5, 2, 9 become
             // slides 1, 2, 3.
             return SlideListFile::write(marked({{"/d/a.pdf", 5, "bob"}, {"/d/a.pdf", 2, "bob"}, {"/d/a.pdf", 9, "bob"}}, lists));
         },
         listText("<PDF><FullPath><![CDATA[/d/a.pdf]]></FullPath><OwnerName><![CDATA[bob]]></OwnerName>" +
                  slideText(1, 5, "u1") + slideText(2, 2, "u1") + slideText(3, 9, "u1") + "</PDF>")},
        {"a page marked twice: nothing",
         [] {
             SlideWorkingLists lists;
             return SlideListFile::write(marked({{"/d/a.pdf", 3, "bob"}, {"/d/a.pdf", 3, "bob"}}, lists));
         },
         listText("")},
        {"gaps 0, 4, 9 written 1, 2, 3",
         [&] { return SlideListFile::write(numbered({0, 4, 9})); },
         listText("<PDF><FullPath><![CDATA[/d/a.pdf]]></FullPath>" + slideText(1, 1, "u1") + slideText(2, 5, "u1") +
                  slideText(3, 10, "u1") + "</PDF>")},
        {"an empty first owner writes no OwnerName",
         [] {
             SlideWorkingLists lists;
             // Both pages share one PDF element, whose owner comes from its first record. The
             // "bob" on the second page therefore does not appear.
             return SlideListFile::write(marked({{"/d/a.pdf", 1, ""}, {"/d/a.pdf", 2, "bob"}}, lists));
         },
         listText("<PDF><FullPath><![CDATA[/d/a.pdf]]></FullPath>" + slideText(1, 1, "u1") + slideText(2, 2, "u1") + "</PDF>")},
        {"two added to four follow as 5 and 6",
         [&] {
             SlideWorkingLists lists;
             // The second argument is appended after the first and numbering runs on: four
             // existing slides take 1 to 4, then pages 7 and 1 of the other file take 5 and 6 in a
             // PDF element of their own.
             return SlideListFile::write(numbered({0, 1, 2, 3}), marked({{"/d/b.pdf", 7, ""}, {"/d/b.pdf", 1, ""}}, lists));
         },
         listText("<PDF><FullPath><![CDATA[/d/a.pdf]]></FullPath>" + slideText(1, 1, "u1") + slideText(2, 2, "u1") +
                  slideText(3, 3, "u1") + slideText(4, 4, "u1") + "</PDF><PDF><FullPath><![CDATA[/d/b.pdf]]></FullPath>" +
                  slideText(5, 7, "u1") + slideText(6, 1, "u1") + "</PDF>")},
        {"a&b escaped in RegistUsr, ]]> split in FullPath",
         [] {
             SlideWorkingLists lists;
             // A CDATA section ends at the first "]]>", so the path has to be cut inside that
             // sequence: "]]" closes one section and ">" opens the next. RegistUsr is not in
             // CDATA, so its ampersand is escaped instead.
             return SlideListFile::write(marked({{"/d/x]]>y.pdf", 1, "", "a&b"}}, lists));
         },
         listText("<PDF><FullPath><![CDATA[/d/x]]]]><![CDATA[>y.pdf]]></FullPath>" + slideText(1, 1, "a&amp;b") + "</PDF>")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written(), c.expected) << c.name;
}

// Follows one list through load, edit and save. The exit question depends on comparing the working
// list with the reference, and the next slide number on the largest number present, or 0 for an
// empty list.
TEST(SlideXml, TheChangeTestAndTheNextNumberFollowTheWorkingList) {
    SlideWorkingLists lists;
    EXPECT_FALSE(lists.canShowSlideExitDialog());
    EXPECT_EQ(lists.getLastSlideNum(), 0);
    auto kept = std::make_shared<PdfInfoModel>();
    kept->fullPathPDF = "/d/a.pdf";
    kept->slideNum = 6;
    kept->isSelected = true;
    kept->OwnerName = "bob";
    // load() fills both the working list and the reference, so nothing counts as changed yet. The
    // two must not share records: otherwise the edits below would alter both sides and the
    // comparison could not see them.
    lists.load({kept});
    EXPECT_FALSE(lists.canShowSlideExitDialog());
    EXPECT_EQ(lists.getLastSlideNum(), 7) << "the largest number plus 1, not the length";
    lists.edit()[0]->OwnerName = "someone else";
    lists.edit()[0]->imagePageInfo = "/tmp/p.jpg";
    EXPECT_FALSE(lists.canShowSlideExitDialog()) << "owner and page state are not compared";
    // Unselecting is how a page is marked deleted. The record stays in the list, and keeps its
    // number in use, until a save drops it.
    lists.edit()[0]->isSelected = false;
    EXPECT_TRUE(lists.canShowSlideExitDialog());
    EXPECT_EQ(lists.getLastSlideNum(), 7) << "unselected records count too";
    // Passing true removes the unselected records and makes what is left the new reference, so the
    // list is empty and unchanged at the same time.
    lists.saved(true);
    EXPECT_TRUE(lists.edit().empty()) << "the slide viewer's save drops the pages marked deleted";
    EXPECT_FALSE(lists.canShowSlideExitDialog());
}

// ---- saves on the emulator

class SlideSaveTest : public NavigationEmulatorTest {
public:
    // The base class goes first, since the store, config and record used below come from it. The
    // document needs an edit permission other than 0 for the exit question to appear;
    // BackWithChangesAsksFirst sets it to 0 to show the difference.
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        record->enablePDFViewer = true;
        shelf = folder("", "s");
        made = qvserver::PageDocuments::make(server->store(), server->config(),
                                             {"ann", "Docs/Guide.pdf", 10, 200, 280, "jpeg", {}});
        document = std::make_shared<fileInformation>();
        document->uk = "/FILE/" + made.id + "/Guide.pdf";
        document->displayName = "Guide.pdf";
        document->fullPath = "/Docs/Guide.pdf";
        document->ownername = "bob";
        document->fileExt = 8;
        document->editpermission = 1;
        document->timestamp = std::to_string(made.modifiedMs);
        auto& center = pf::NotificationCenter::defaultCenter();
        // As the application's launch installs it: the upload's own alerts.
        CloudAppHooks::setAlertPresenter(
            [](const std::string& title, const std::string& message) { AlertView::alertWithTitle(title, message); });
        // The observer captures the shared pointer by value, so the counter stays alive as long as
        // the callback does.
        refreshes = std::make_shared<int>(0);
        observer = pf::ScopedObserver(center, center.addObserver(std::string(DownloadAlerts::kFolderNeedRefresh), nullptr,
                                                                  [count = refreshes](const pf::Notification&) { ++*count; }));
    }
    // Page work is ended while the viewer, navigation and clock still exist. The network switch
    // and the alert presenter are static state, so they are put back here or they would carry over
    // into the next test.
    void TearDown() override {
        endPageWork(viewer, *navigation, *clock_);
        observer.reset();
        CurrentNetworkStatus::setDebug(false);
        CloudAppHooks::setAlertPresenter({});
        NavigationEmulatorTest::TearDown();
    }

    // Opens the document through the same entry point as the application, with the slide mode
    // given as option texts. listToExtend is the existing list that mode 3 writes over; the other
    // modes leave it null.
    void open(const std::map<std::string_view, std::string>& texts,
              std::shared_ptr<fileInformation> listToExtend = nullptr) {
        auto option = std::make_shared<OpenFileOption>();
        for (const auto& [key, value] : texts) option->texts[std::string(key)] = value;
        option->slideFileInfoForSave = std::move(listToExtend);
        StorageServiceLogic::openFile(document, option, false, navigation);
        driver.settle();
        viewer = std::dynamic_pointer_cast<PdfImageViewController>(navigation->topViewController());
        ASSERT_TRUE(viewer);
        ASSERT_TRUE(driver.tapBarButton(ImageViewController::kFixLabel)) << "bars pinned while pages move";
        // Requests made while opening are dropped, so sent() starts counting from the user's first
        // action.
        server->recorder().clear();
    }
    void openMode1() { open({{OpenFileOption::kIsSlideMode1, "1"}, {OpenFileOption::kSlideFileName, "/FOLDER/s/new.slist"}}); }
    // Takes page numbers as shown, goes to each page and taps the pick button. A tap toggles, so
    // mark({4}) on a marked page takes it out again.
    void mark(const std::vector<int>& pages) {
        for (const int page : pages) {
            viewer->gotoPageAtIndex(page - 1, false);
            ASSERT_TRUE(driver.tap(viewer->barButtonItemSlideUse()->customView())) << driver.lastError();
        }
    }
    // The save button as drawn on the bar.
    void save() {
        // The title is read from the item because it depends on the mode: "button_save" in mode 1,
        // "word_over" in mode 2.
        ASSERT_TRUE(driver.tapBarButton(viewer->barButtonItemSlideSave()->title())) << driver.lastError();
        driver.settle();
    }
    // Tells whether the page now on screen is marked, so go to the page first. A custom view that
    // is not a button counts as not selected.
    bool pickSelected() {
        const auto pick = std::dynamic_pointer_cast<pf::Button>(viewer->barButtonItemSlideUse()->customView());
        return pick && pick->isSelected();
    }
    // The requests other than page images.
    std::vector<const qvserver::RecordedRequest*> sent() {
        requests = server->recorder().requests();
        std::vector<const qvserver::RecordedRequest*> out;
        for (const auto& request : requests) {
            if (!request.target.starts_with("/PDF")) out.push_back(&request);
        }
        return out;
    }
    static std::string headerOf(const qvserver::RecordedRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.headers) {
            if (pf::compareCaseInsensitive(key, name) == 0) return value;
        }
        return "<none>";
    }
    std::string stored(const std::string& name) { return storedText(shelf.id, name); }
    // "title / message" of the alert on screen, answered with `button`; "(none)" without one.
    std::string answerAlert(const std::string& button) {
        driver.settle();
        const auto alert = driver.visibleAlert();
        if (!alert) return "(none)";
        // The text is taken before the tap, because answering closes the alert.
        const std::string text = alert->title() + " / " + alert->message();
        EXPECT_TRUE(driver.tapAlertAction(button)) << driver.lastError();
        driver.settle();
        return text;
    }

    // The list expected after marking 5, 2 and 9 in the document. The path is built on the
    // document's fullPath, not on the id in its uk, and "ann" is the user recorded on marks made
    // in the viewer.
    const std::string guidePages = listText("<PDF><FullPath><![CDATA[/FILE/Docs/Guide.pdf]]></FullPath>"
                                            "<OwnerName><![CDATA[bob]]></OwnerName>" +
                                            slideText(1, 5, "ann") + slideText(2, 2, "ann") + slideText(3, 9, "ann") + "</PDF>");
    qvserver::StoredObject shelf;
    qvserver::StoredObject made;
    std::shared_ptr<fileInformation> document;
    std::shared_ptr<PdfImageViewController> viewer;
    std::shared_ptr<int> refreshes;
    pf::ScopedObserver observer;
    // Owns the requests that the pointers returned by sent() refer to.
    std::vector<qvserver::RecordedRequest> requests;
};

TEST_F(SlideSaveTest, Mode1MarksPagesAndPostsANewListThatStaysOpen) {
    openMode1();
    EXPECT_FALSE(viewer->barButtonItemSlideSave()->isEnabled()) << "nothing to save yet";
    // Page 4 is marked here and unmarked just below, which leaves 5, 2, 9, the pages of
    // guidePages.
    mark({5, 2, 9, 4});
    EXPECT_TRUE(pickSelected());
    mark({4});
    EXPECT_FALSE(pickSelected()) << "the second tap took page 4 out";
    viewer->gotoPageAtIndex(1, false);
    EXPECT_TRUE(pickSelected()) << "page 2 is marked";
    EXPECT_TRUE(viewer->barButtonItemSlideSave()->isEnabled());
    save();
    const auto lines = sent();
    ASSERT_EQ(lines.size(), 1u);
    const auto& post = *lines[0];
    // The query carries the MD5 and the byte count of the exact text, so a single changed
    // character in the list alters the target too.
    EXPECT_EQ(post.method + " " + post.target, "POST /FILE/s/new.slist?md5=" + qvserver::ServerCrypto::md5Hex(guidePages) +
                                                   "&size=" + std::to_string(guidePages.size()));
    EXPECT_EQ(headerOf(post, "x-xqs-uptype"), "2");
    EXPECT_EQ(headerOf(post, "x-xqs-editpermission"), "1");
    EXPECT_EQ(headerOf(post, "x-xqs-timestamp"), "<none>");
    EXPECT_EQ(stored("new.slist"), guidePages);
    EXPECT_EQ(*refreshes, 1);
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_FALSE(driver.tapBarButton("button_save")) << "the saved list is the reference now";
    EXPECT_EQ(navigation->topViewController(), viewer) << "the viewer stays on its document";
}

TEST_F(SlideSaveTest, Mode3OverwritesTheListWithItsPagesFollowedByTheMarkedOnes) {
    // The numbers deliberately run across both elements and have a gap: page 3 is slide 1, the
    // picture slide 2, page 4 slide 3 and page 1 slide 7.
    const std::string four = listText("<Picture><FullPath><![CDATA[/FILE/Photos/h.png]]></FullPath><SlideNum>2</SlideNum>"
                                      "<RegistUsr>ben</RegistUsr></Picture><PDF><FullPath><![CDATA[/FILE/Docs/Guide.pdf]]>"
                                      "</FullPath>" + slideText(1, 3, "ben") + slideText(3, 4, "ben") + slideText(7, 1, "ben") +
                                      "</PDF>");
    file(shelf.id, "Deck.slist", four);
    const auto deck = listedRow("/FOLDER/s", "Deck.slist");
    // The text of the existing list reaches the viewer through this setting. It has to be set
    // before the save, which sends one PUT and no request to read the list.
    settings->initialContentOfCurrentFile.set(four);
    open({{OpenFileOption::kIsSlideMode3, "1"}}, deck);
    mark({8, 6});
    save();
    const auto lines = sent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->target.starts_with(fileInformation::textOf(deck->uk) + "?md5=")) << lines[0]->target;
    EXPECT_EQ(lines[0]->method, "PUT");
    EXPECT_EQ(headerOf(*lines[0], "x-xqs-uptype"), "0");
    EXPECT_EQ(headerOf(*lines[0], "x-xqs-timestamp"), fileInformation::textOf(deck->timestamp));
    // Slides are written in number order with the gap closed, so page 1 moves from 7 to 4 and the
    // added pages 8 and 6 become 5 and 6. The PDF element now comes first because it holds slide
    // 1. The added pages get a second element for the same file, with its owner, instead of
    // joining the first, and existing slides keep "ben".
    EXPECT_EQ(stored("Deck.slist"),
              listText("<PDF><FullPath><![CDATA[/FILE/Docs/Guide.pdf]]></FullPath>" + slideText(1, 3, "ben") +
                       slideText(3, 4, "ben") + slideText(4, 1, "ben") +
                       "</PDF><Picture><FullPath><![CDATA[/FILE/Photos/h.png]]></FullPath><SlideNum>2</SlideNum>"
                       "<RegistUsr>ben</RegistUsr></Picture><PDF><FullPath><![CDATA[/FILE/Docs/Guide.pdf]]></FullPath>"
                       "<OwnerName><![CDATA[bob]]></OwnerName>" + slideText(5, 8, "ann") + slideText(6, 6, "ann") + "</PDF>"));
    EXPECT_EQ(*refreshes, 1);
}

TEST_F(SlideSaveTest, FailedSavesSayWhyAndChangeNeitherList) {
    struct Case {
        const char* name;
        // 0 stands for no network: no server answer is prepared and no request may go out.
        int status;
        std::string body;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"5: the name exists, not overwritten", 409, "<Error><Code>Conflict</Code></Error>",
         "message_question_file_exist_update / "},
        {"11: too large, said once by the upload", 413, "", "message_upload_size_too_big / "},
        {"14: changed", 409, "<Error><Code>ResourceChanged</Code></Error>", "warning / get_folder_failed"},
        {"23: a copy source", 409, "<Error><Code>FileStatusError_isCopySource</Code></Error>", "warning / get_folder_failed"},
        {"24: a copy destination", 409, "<Error><Code>FileStatusError_isCopyDest</Code></Error>", "warning / get_folder_failed"},
        {"no network", 0, "", "Network Error / Can't connect to network."},
    };
    openMode1();
    mark({3, 1});
    // Taken once, before the first failure. All cases run on the same viewer, so a change left
    // behind by one failure would also show in the cases after it.
    const auto before = SlideWorkingLists::createArrayPdfInfoModelEdit(viewer->slideLists().edit());
    for (const Case& c : cases) {
        if (c.status != 0) answerWith("POST", "/FILE/s/new.slist*", c.status, c.body, 1);
        CurrentNetworkStatus::setDebug(c.status == 0);
        save();
        // The overwrite question is declined here; agreeing is covered by the next test. The other
        // alerts just have an OK button to press.
        EXPECT_EQ(answerAlert(c.alert.starts_with("message_question") ? "alert_no" : "alert_ok"), c.alert) << c.name;
        EXPECT_EQ(alertText(), "(none)") << c.name << ": one alert only";
        EXPECT_EQ(sent().size(), c.status == 0 ? 0u : 1u) << c.name;
        EXPECT_EQ(stored("new.slist"), "<missing>") << c.name;
        // The reference must stay empty. If a failed save updated it, the list would count as
        // saved, the save button would go dark and leaving would lose the marks without a
        // question.
        EXPECT_TRUE(viewer->slideLists().original().empty()) << c.name;
        ASSERT_EQ(viewer->slideLists().edit().size(), before.size()) << c.name;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(PdfInfoModel::isSamePdfInfoModel(viewer->slideLists().edit()[i].get(), before[i].get())) << c.name;
        }
        EXPECT_TRUE(viewer->barButtonItemSlideSave()->isEnabled()) << c.name << ": may be saved again";
        server->recorder().clear();
    }
    EXPECT_EQ(*refreshes, 0);
}

TEST_F(SlideSaveTest, ANameTakenIsWrittenOverWhenTheUserAgrees) {
    file(shelf.id, "new.slist", "old");
    openMode1();
    mark({5, 2, 9});
    // The first POST is refused as a name conflict. Agreeing to the question must then lead to a
    // PUT on the same path, which the emulator handles itself and stores.
    answerWith("POST", "/FILE/s/new.slist*", 409, "<Error><Code>Conflict</Code></Error>", 1);
    save();
    ASSERT_TRUE(driver.tapAlertAction("alert_yes")) << driver.lastError();
    driver.settle();
    const auto lines = sent();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->method, "PUT");
    EXPECT_TRUE(lines[1]->target.starts_with("/FILE/s/new.slist?md5=")) << lines[1]->target;
    EXPECT_EQ(headerOf(*lines[1], "x-xqs-uptype"), "0");
    // Mode 3 sends the timestamp of the list it was given. Here the name was merely typed into the
    // option and no file record is at hand, so the header is left out.
    EXPECT_EQ(headerOf(*lines[1], "x-xqs-timestamp"), "<none>");
    EXPECT_EQ(stored("new.slist"), guidePages);
    EXPECT_EQ(*refreshes, 1);
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(SlideSaveTest, Mode2HandsThePagesBackAndReturnsOnlyOverTheSlideViewer) {
    std::vector<std::vector<std::string>> handed;
    auto& center = pf::NotificationCenter::defaultCenter();
    // Declared after handed, so it stops observing before the vector it writes to is destroyed.
    pf::ScopedObserver watch(center, center.addObserver(std::string(SlideListFile::kNotificationGoToSlideSave2), nullptr,
                                                        [&](const pf::Notification& note) {
                                                            std::vector<std::string> pages;
                                                            const auto* slides = note.userInfo.get(std::string(SlideListFile::kSlideAddArray)).asArray();
                                                            // A notification without the array is recorded as an
                                                            // empty list instead of crashing. The loop runs over
                                                            // a copy that lives until it ends.
                                                            for (const auto& value : slides ? *slides : pf::Value::Array()) {
                                                                const auto slide = PdfInfoModel::fromValue(value);
                                                                // Written as page@slide number. Slide numbers handed
                                                                // over count from 0 in marking order, so marking 4
                                                                // and then 2 gives "4@0" and "2@1".
                                                                pages.push_back(std::to_string(slide->indexPageNo + 1) + "@" +
                                                                                std::to_string(slide->slideNum));
                                                            }
                                                            handed.push_back(pages);
                                                        }));
    open({{OpenFileOption::kIsSlideMode2, "1"}});
    EXPECT_EQ(viewer->barButtonItemSlideSave()->title(), "word_over");
    mark({4, 2});
    save();
    EXPECT_EQ(handed, (std::vector<std::vector<std::string>>{{"4@0", "2@1"}}));
    EXPECT_EQ(navigation->topViewController(), viewer) << "two screens: nothing to return to";

    auto slideViewer = std::make_shared<pf::ViewController>();
    auto picker = std::make_shared<pf::ViewController>();
    // Puts two more screens under the next viewer. Saving must go back past the picker to the
    // slide viewer, two levels down, not just close the top screen.
    navigation->pushViewController(slideViewer, false);
    navigation->pushViewController(picker, false);
    driver.settle();
    open({{OpenFileOption::kIsSlideMode2, "1"}});
    mark({3});
    save();
    EXPECT_EQ(handed.back(), std::vector<std::string>{"3@0"});
    EXPECT_EQ(navigation->topViewController(), slideViewer);
    EXPECT_TRUE(sent().empty()) << "mode 2 uploads nothing";
    EXPECT_EQ(*refreshes, 0);
}

TEST_F(SlideSaveTest, BackWithChangesAsksFirst) {
    openMode1();
    viewer->goBack();
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), home) << "nothing marked: closes at once";

    openMode1();
    mark({5, 2, 9});
    // The order matters. Cancel keeps the viewer and the changes, "yes" saves and also stays open,
    // and "no" closes without saving.
    for (const std::string answer : {"alert_cancel", "alert_yes", "alert_no"}) {
        // The "yes" before this made the list equal to its reference, so a new mark is needed for
        // the question to come up again. Page 1 must then be absent from the stored text.
        if (answer == "alert_no") mark({1});
        viewer->goBack();  // the untranslated keys crowd the bar over the button
        driver.settle();
        const auto question = driver.visibleAlert();
        ASSERT_TRUE(question) << answer;
        EXPECT_EQ(question->title(), std::string(SlideModeCommands::kExitQuestion));
        ASSERT_TRUE(driver.tapAlertAction(answer)) << driver.lastError();
        driver.settle();
        EXPECT_EQ(navigation->topViewController() == home, answer == "alert_no") << answer;
    }
    EXPECT_EQ(stored("new.slist"), guidePages) << "saved by the \"yes\", not again by the \"no\"";

    document->editpermission = 0;  // a file the user may not change: nothing to offer
    openMode1();
    mark({1});
    viewer->goBack();
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), home);
}

// The slide viewer's side of the save, as the slide viewer turns it on.
class ListViewer : public PdfImageViewController {
public:
    using PdfImageViewController::PdfImageViewController;
    // Switches the inherited save to the slide viewer's dialogs, where the user picks "save as"
    // and types a name.
    bool isSlideViewer() const override { return true; }
    void slideListDidSave() override { ++refreshes; }
    // Counts the callbacks of this one viewer. The fixture's counter of the same name counts
    // folder refresh notifications over the whole test.
    int refreshes = 0;
};

TEST_F(SlideSaveTest, TheSlideViewerSavesUnderATypedNameOrOverTheList) {
    const std::string deckText = listText("<PDF><FullPath><![CDATA[/FILE/Docs/Guide.pdf]]></FullPath>" +
                                          slideText(1, 3, "ben") + slideText(2, 4, "ben") + "</PDF>");
    file(shelf.id, "Deck.slist", deckText);
    const auto deck = listedRow("/FOLDER/s", "Deck.slist");
    // Page 3 is marked deleted before the save, so page 4 moves up from slide 2 to slide 1.
    const std::string kept = listText("<PDF><FullPath><![CDATA[/FILE/Docs/Guide.pdf]]></FullPath>" + slideText(1, 4, "ben") + "</PDF>");
    struct Case {
        std::string typed;
        std::string alert;  // answered "alert_yes"
        std::string request;
        std::string savedAs;
    };
    // A name without the extension gets ".slist", while "x.SLIST" is kept as typed, so the check
    // ignores case. An empty name and one with a slash are refused before any request. "Deck"
    // becomes the name of the open list, which asks first and then sends a single PUT to that
    // list's uk, with no refused POST before it.
    const std::vector<Case> cases = {
        {"Report", "(none)", "POST /FILE/s/Report.slist?md5=", "Report.slist"},
        {"x.SLIST", "(none)", "POST /FILE/s/x.SLIST?md5=", "x.SLIST"},
        {"", "message_please_input_file_name / ", "", ""},
        {"a/b", "alert / message_word_can_not_use_for_file_folder_name", "", ""},
        {"Deck", "message_question_file_exist_update / ", "PUT " + fileInformation::textOf(deck->uk) + "?md5=", "Deck.slist"},
    };
    settings->pdfImageViewerPageCount = 1;
    for (const Case& c : cases) {
        auto list = std::make_shared<ListViewer>(false);
        list->setFileInfo(deck);
        navigation->pushViewController(list, false);
        driver.settle();
        // Lets the fixture's helpers and TearDown work on this viewer if an assertion ends the
        // test early.
        viewer = list;
        list->slideLists().load(SlideListFile::pagesOf(deckText));
        list->slideLists().edit()[0]->isSelected = false;  // marked deleted
        server->recorder().clear();
        list->goToSlideSave();  // the slide viewer's bar is its own
        driver.settle();
        ASSERT_TRUE(driver.tapAlertAction("pdfpicker_cfm_save_as")) << driver.lastError();
        driver.settle();
        const auto dialog = driver.visibleAlert();
        ASSERT_TRUE(dialog && dialog->textFields().size() == 1u) << c.typed;
        EXPECT_EQ(dialog->textFields()[0]->tag(), SlideModeCommands::kSaveNameFieldTag);
        EXPECT_EQ(dialog->textFields()[0]->text(), "Deck.slist");
        dialog->textFields()[0]->setText(c.typed);
        ASSERT_TRUE(driver.tapAlertAction("alert_ok")) << driver.lastError();
        EXPECT_EQ(answerAlert(c.alert.starts_with("message_question") ? "alert_yes" : "alert_ok"), c.alert) << c.typed;
        const auto lines = sent();
        if (c.request.empty()) {
            EXPECT_TRUE(lines.empty()) << c.typed;
            EXPECT_EQ(list->refreshes, 0) << c.typed;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.typed;
            // A prefix test: rfind limited to position 0 matches at the start or not at all. The
            // hash and size after "md5=" are left out, as the stored text is compared next.
            EXPECT_EQ((lines[0]->method + " " + lines[0]->target).rfind(c.request, 0), 0u) << lines[0]->target;
            EXPECT_EQ(stored(c.savedAs), kept) << c.typed;
            EXPECT_EQ(list->slideLists().edit().size(), 1u) << c.typed << ": the page marked deleted is gone";
            EXPECT_EQ(list->refreshes, 1) << c.typed;
        }
        // After a refused name the deletion is still unsaved, and an ordinary goBack() may stop to
        // ask about it. The forced way out lets the next case start from the same screen.
        list->forceGoBack();
        driver.settle();
        viewer.reset();
    }
    // One refresh for each of the three names that were saved, none for the two refused.
    EXPECT_EQ(*refreshes, 3);
}

}  // namespace
}  // namespace qv::test
