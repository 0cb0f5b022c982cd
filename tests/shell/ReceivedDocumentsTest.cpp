// Documents handed over by other applications: taken as the paste source while signed in,
// refused and deleted otherwise, held while an automatic sign-in is coming; only files in
// the Documents Inbox are accepted.

#include "ShellSessionTest.h"

#include "app/shell/ReceivedDocuments.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"

namespace qv::test {
namespace {

// The fixture forwards login status notifications to the object under test itself, so a document
// held for a sign-in can be released only through statusObserver. Each test begins with a new
// ReceivedDocuments, the main menu on screen and no login status set by the fixture; the tests
// choose the status or lastSessionSignOut, then call openURL.
class ReceivedDocumentsTest : public ShellSessionTest {
protected:
    void SetUp() override {
        ShellSessionTest::SetUp();
        received = ReceivedDocuments::create(this);
        auto& center = pf::NotificationCenter::defaultCenter();
        statusObserver = pf::ScopedObserver(
            center, center.addObserver(std::string(CalendarDataManager::kLoginStatusChanged),
                                       [this](const pf::Notification& n) { received->loginStatusChanged(n); }));
        // Counting starts before the menu is shown, so a post made while it appears would also
        // count. The exact totals of 1 and 0 in the tests rely on that.
        countPosts(std::string(ReceivedDocuments::kUpdatePasteButton));
        showMainMenu();
    }
    void TearDown() override {
        // The observer goes first because its callback dereferences received; a status posted
        // while the base fixture tears down would otherwise reach a null pointer.
        statusObserver.reset();
        received.reset();
        ShellSessionTest::TearDown();
    }

    // A file handed over into the Inbox; its URL.
    static std::string handOver(const std::string& name, const std::string& escapedName) {
        // The file is written under its plain name while the URL carries the escaped one, so the
        // caller passes both and a test can show that the URL is decoded. The checks are EXPECT
        // because a fatal assertion needs a function returning void.
        const std::string inbox = CommonAppConfig::inboxFolder();
        EXPECT_TRUE(pf::FileUtil::createDirectories(inbox));
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(inbox + "/" + name, std::string("doc")));
        return "file://" + inbox + "/" + escapedName;
    }
    static bool inInbox(const std::string& name) {
        return pf::FileUtil::exists(CommonAppConfig::inboxFolder() + "/" + name);
    }
    std::string pasteSourceName() const {
        // "(none)" keeps a missing paste source apart from a source whose display name is empty.
        const auto source = hub->copyingSourceFileInfo.get();
        return source ? fileInformation::textOf(source->displayName) : std::string("(none)");
    }

    std::shared_ptr<ReceivedDocuments> received;
    pf::ScopedObserver statusObserver;
};

TEST_F(ReceivedDocumentsTest, SignedInADocumentBecomesThePasteSourceAndASecondReplacesIt) {
    hub->setLoginStatus(CalendarDataManager::kSignedIn);
    // On disk the name has a space and in the URL it is %20; the paste source and the import list
    // must both show the decoded form.
    ASSERT_TRUE(received->openURL(handOver("first plan.pdf", "first%20plan.pdf")));
    EXPECT_EQ(pasteSourceName(), "first plan.pdf");
    const auto source = hub->copyingSourceFileInfo.get();
    EXPECT_TRUE(source->copyFromOtherApp);
    EXPECT_TRUE(source->isFile());
    // A received document is described by its file info alone, with no copying ID beside it.
    EXPECT_FALSE(hub->copyingSourceID.get());
    EXPECT_EQ(config->importFileArray(), std::vector<std::string>{"first plan.pdf"});
    EXPECT_EQ(count(std::string(ReceivedDocuments::kUpdatePasteButton)), 1);

    ASSERT_TRUE(received->openURL(handOver("second.txt", "second.txt")));
    EXPECT_EQ(pasteSourceName(), "second.txt");
    // The list is replaced, not extended: after two documents it holds one name, and the first
    // file has left the Inbox with it.
    EXPECT_EQ(config->importFileArray(), std::vector<std::string>{"second.txt"});
    EXPECT_FALSE(inInbox("first plan.pdf"));
    EXPECT_TRUE(inInbox("second.txt"));
    EXPECT_EQ(received->importedFileURL(), "file://" + CommonAppConfig::inboxFolder() + "/second.txt");
}

TEST_F(ReceivedDocumentsTest, AfterASignOutADocumentIsRefusedAndDeleted) {
    // No login status is set, so this flag alone separates the refusal here from the waiting in
    // the next test. openURL still returns true: the URL was handled even though its document was
    // refused.
    record->lastSessionSignOut = true;
    ASSERT_TRUE(received->openURL(handOver("plan.pdf", "plan.pdf")));
    ASSERT_TRUE(runUntil([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(alertTitle(), "alert");
    EXPECT_EQ(alertMessage(), "message_not_login");
    // The refusal removes the whole Inbox folder, not just the file handed over.
    EXPECT_FALSE(pf::FileUtil::exists(CommonAppConfig::inboxFolder()));
    EXPECT_FALSE(received->importedFileURL());
    EXPECT_FALSE(hub->copyingSourceFileInfo.get());
}

TEST_F(ReceivedDocumentsTest, APendingAutomaticSignInHoldsTheDocumentUntilItEnds) {
    // The last session did not end in a sign-out, so an automatic sign-in may still come. Until
    // then the file stays in the Inbox and nothing is offered for pasting.
    record->lastSessionSignOut = false;
    ASSERT_TRUE(received->openURL(handOver("plan.pdf", "plan.pdf")));
    EXPECT_TRUE(inInbox("plan.pdf"));
    EXPECT_FALSE(hub->copyingSourceFileInfo.get());

    hub->setLoginStatus(CalendarDataManager::kSignedIn);
    // The document is not opened a second time; the status change alone has to turn the held file
    // into the paste source.
    ASSERT_TRUE(runUntil([&] { return hub->copyingSourceFileInfo.get() != nullptr; }));
    EXPECT_EQ(pasteSourceName(), "plan.pdf");
}

TEST_F(ReceivedDocumentsTest, AFailedAutomaticSignInOrAForbiddingServerDeletesTheDocument) {
    record->lastSessionSignOut = false;
    ASSERT_TRUE(received->openURL(handOver("plan.pdf", "plan.pdf")));
    // A failed sign-in ends the wait like a sign-out does: the held document gets the same "not
    // login" message and is deleted.
    hub->setLoginStatus(CalendarDataManager::kLoginFailed);
    ASSERT_TRUE(runUntil([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "message_not_login");
    EXPECT_FALSE(inInbox("plan.pdf"));

    // The first alert has to be gone before the second half, or the next wait for a visible alert
    // would end at once on the old one.
    driver.visibleAlert()->dismissViewControllerAnimated(false);
    driver.settle();
    hub->setLoginStatus(CalendarDataManager::kSignedIn);
    // Being signed in is not enough when the server forbids files from other applications. This
    // refusal has an empty title and its own message, so it can be told apart from the one above.
    record->disableAcceptFileFromOtherApp = true;
    ASSERT_TRUE(received->openURL(handOver("other.pdf", "other.pdf")));
    ASSERT_TRUE(runUntil([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(alertMessage(), "message_capability_not_provided");
    EXPECT_FALSE(inInbox("other.pdf"));
}

TEST_F(ReceivedDocumentsTest, ANameTheServerRefusesGetsItsAlertAndTheFileIsDeleted) {
    hub->setLoginStatus(CalendarDataManager::kSignedIn);
    // The colon arrives as %3A, so the refusal shows that the check looks at the decoded name and
    // not at the URL text. Again openURL returns true although nothing is taken.
    ASSERT_TRUE(received->openURL(handOver("a:b.pdf", "a%3Ab.pdf")));
    EXPECT_EQ(CloudAppHooks::lastRecordedAlert().second, "message_word_can_not_use_for_file_folder_name");
    EXPECT_FALSE(inInbox("a:b.pdf"));
    EXPECT_FALSE(hub->copyingSourceFileInfo.get());
    EXPECT_TRUE(config->importFileArray().empty());
}

// A query or fragment names no file: the name shown is the one checked, of the file taken.
TEST_F(ReceivedDocumentsTest, AQueryOrFragmentNeitherNamesTheShownFileNorEscapesTheCheck) {
    hub->setLoginStatus(CalendarDataManager::kSignedIn);
    // Each tail would mislead code that took the name from the whole URL: the "/.." endings would
    // make ".." the last path component, "#%2F.." does so only after decoding, and "?x=/a:b" would
    // bring in a colon, which the test above shows is refused. With the tail cut off first, the
    // name is a.txt in each round.
    for (const char* tail : {"?/..", "#/..", "?x=/a:b", "#%2F..", "?q#/.."}) {
        SCOPED_TRACE(tail);
        ASSERT_TRUE(received->openURL(handOver("a.txt", std::string("a.txt") + tail)));
        EXPECT_EQ(pasteSourceName(), "a.txt");
        EXPECT_EQ(config->importFileArray(), std::vector<std::string>{"a.txt"});
    }
}

TEST_F(ReceivedDocumentsTest, URLsFromElsewhereChangeNothing) {
    hub->setLoginStatus(CalendarDataManager::kSignedIn);
    const std::string inbox = CommonAppConfig::inboxFolder();
    const std::string documents = Path::documentDirectory();
    // This file lies in the Inbox throughout, so the checks at the end can show that a rejected
    // URL neither takes nor deletes a document already there.
    handOver("kept.pdf", "kept.pdf");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(documents + "/mine.pdf", std::string("mine")));
    ASSERT_TRUE(pf::FileUtil::createDirectories(inbox + "/sub"));
    // The URLs cover a web address with Inbox in its path, a file in the Documents folder, parent
    // steps written plainly and as %2E%2E, a subfolder of the Inbox, the Inbox itself and a
    // relative path. The last one names a file that does exist in the Inbox and fails only because
    // the scheme is matched in lower case.
    for (const std::string& url : std::vector<std::string>{"https://example.com/Inbox/kept.pdf", "file://" + documents + "/mine.pdf",
                                   "file://" + inbox + "/../mine.pdf", "file://" + inbox + "/%2E%2E/mine.pdf",
                                   "file://" + inbox + "/sub/x.pdf", "file://" + inbox, "file:relative/kept.pdf",
                                   "FILE://" + inbox + "/kept.pdf"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(received->openURL(url));
        EXPECT_FALSE(received->importedFileURL());
    }
    config->oemCustomURL.set("zelmapps");
    // True means here that the URL was recognised, not that a document was taken, which is why
    // importedFileURL is checked again afterwards.
    EXPECT_TRUE(received->openURL("zelmapps://open")) << "the edition's own scheme only brings the app up";
    EXPECT_FALSE(received->importedFileURL());
    EXPECT_TRUE(inInbox("kept.pdf"));
    EXPECT_TRUE(pf::FileUtil::exists(documents + "/mine.pdf"));
    EXPECT_FALSE(hub->copyingSourceFileInfo.get());
    // The zero covers the whole test: neither the rejected URLs nor the custom scheme may refresh
    // the paste button.
    EXPECT_EQ(count(std::string(ReceivedDocuments::kUpdatePasteButton)), 0);
    EXPECT_EQ(alertTitle(), "(no alert)");
}

TEST_F(ReceivedDocumentsTest, DeletingRemovesTheInboxOnly) {
    hub->setLoginStatus(CalendarDataManager::kSignedIn);
    ASSERT_TRUE(received->openURL(handOver("plan.pdf", "plan.pdf")));
    // Deleting also forgets the remembered URL, so nothing points at a file that is gone, while
    // the Documents folder survives.
    received->deleteImportedFiles();
    EXPECT_FALSE(pf::FileUtil::exists(CommonAppConfig::inboxFolder()));
    EXPECT_TRUE(pf::FileUtil::isDirectory(Path::documentDirectory()));
    EXPECT_FALSE(received->importedFileURL());
}

}  // namespace
}  // namespace qv::test
