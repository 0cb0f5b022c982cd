// The binder operations against the emulator: create, rename, the delete walk and its
// reports, the binder listing.
#include "MemoTestSupport.h"

#include "memo/BinderOperations.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Runs the binder operations against the emulator and checks three things after each: the requests
// sent, the folders left on the server, and what the user is told. Binder keys start with /FOLDER,
// while the requests go to /MEMOCAT for folders and /MEMOFILE for memos. The return codes say
// little: 1 also comes back when a delete fails inside or finds no binder, so the alert text
// carries the report. Creating and renaming also set the hub's current binder, but only when they
// succeed.
class BinderOperationsTest : public test::MemoTest {
protected:
    std::vector<std::string> binders() { return namesIn(""); }
};

TEST_F(BinderOperationsTest, CreateSendsOneEscapedSegmentAndSetsTheCurrentBinder) {
    EXPECT_EQ(BinderOperations::createBinder(std::string("Trips & more")), 1);
    // Comparing the whole list shows that creating sends this one request and no listing before or
    // after it.
    EXPECT_EQ(memoRequests(), std::vector<std::string>{"POST /MEMOCAT/.MEMO./Trips%20%26%20more"});
    EXPECT_EQ(header("/MEMOCAT", "x-xqs-api-version"), "2.0");
    EXPECT_EQ(header("/MEMOCAT", "x-xqs-uptype"), "1");
    EXPECT_EQ(binders(), std::vector<std::string>{"Trips & more"});
    EXPECT_EQ(hub->currentBinderName, "Trips & more") << "the plain name";
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_EQ(overlayCount(), 0);

    // Without a name the default binder is created, and it becomes the current one like a named
    // binder.
    EXPECT_EQ(BinderOperations::createBinder(std::nullopt), 1);
    EXPECT_EQ(hub->currentBinderName, "word_default_binder");
    EXPECT_EQ(binders(), (std::vector<std::string>{"Trips & more", "word_default_binder"}));
}

TEST_F(BinderOperationsTest, ATakenNameIsReportedAndKeepsTheCurrentBinder) {
    memoFolder("Ideas");
    hub->currentBinderName = "Work";
    // The code 5 stands for a name already in use, both here and in a rename.
    EXPECT_EQ(BinderOperations::createBinder(std::string("Ideas")), 5);
    EXPECT_EQ(alertText(), "message_folder_exist / ");
    EXPECT_EQ(hub->currentBinderName, "Work");
}

TEST_F(BinderOperationsTest, RenameMovesTheFolderAndReportsATakenName) {
    memoFolder("Ideas");
    memoFolder("Work");
    memoFolder("Old\nnotes");
    hub->currentBinderName = "Ideas";
    // The new name comes first and the old one second, so this tries to turn "Ideas" into the
    // existing "Work".
    EXPECT_EQ(BinderOperations::renameBinder("Work", "Ideas"), 5);
    EXPECT_EQ(alertText(), "title_error / binder_same_name_error");
    EXPECT_EQ(hub->currentBinderName, "Ideas");

    EXPECT_EQ(BinderOperations::renameBinder("Notes", "Old\nnotes"), 1) << "an old name with a line feed";
    // The request path names the new folder and this header names the old one. The header value is
    // escaped too, since a raw line feed would end the header line.
    EXPECT_EQ(header("/MEMOCAT/.MEMO./Notes", "x-xqs-folder-rename-src"), "/MEMOCAT/.MEMO./Old%0Anotes");
    EXPECT_EQ(binders(), (std::vector<std::string>{"Ideas", "Notes", "Work"}));
    // The renamed binder becomes the current one even though "Ideas" was current before.
    EXPECT_EQ(hub->currentBinderName, "Notes");
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(BinderOperationsTest, DeleteWalksDownAndDeletesUpTheBinderLast) {
    memo("Trips", "2025/12", "a");
    memo("Trips", "2025/11", "b");
    // This marker sorts after the usual one, which makes the order of two memos in the same month
    // visible in the requests.
    memo("Trips", "2026/01", "c", "memFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    memo("Trips", "2026/01", "d");
    memoFolder("Keep");
    EXPECT_EQ(BinderOperations::deleteBinders("/FOLDER/.MEMO./Trips", BinderOperations::kBinderDepth), 1);
    const std::string m = "/MEMOFILE/.MEMO./Trips/";
    // Each level is taken in descending name order: 2026 before 2025, month 12 before 11, memFFFF
    // before mem0123. A folder's own DELETE is sent only after everything listed in it is gone, so
    // the six folder deletes close the branches from the inside out and the binder goes last.
    EXPECT_EQ(memoRequests(), (std::vector<std::string>{
                                  "GET /MEMOCAT/.MEMO./Trips",
                                  "GET /MEMOCAT/.MEMO./Trips/2026",
                                  "GET /MEMOCAT/.MEMO./Trips/2026/01",
                                  "DELETE " + m + "2026/01/memFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFc",
                                  "DELETE " + m + "2026/01/mem0123456789ABCDEF0123456789ABCDEFd",
                                  "DELETE /MEMOCAT/.MEMO./Trips/2026/01",
                                  "DELETE /MEMOCAT/.MEMO./Trips/2026",
                                  "GET /MEMOCAT/.MEMO./Trips/2025",
                                  "GET /MEMOCAT/.MEMO./Trips/2025/12",
                                  "DELETE " + m + "2025/12/mem0123456789ABCDEF0123456789ABCDEFa",
                                  "DELETE /MEMOCAT/.MEMO./Trips/2025/12",
                                  "GET /MEMOCAT/.MEMO./Trips/2025/11",
                                  "DELETE " + m + "2025/11/mem0123456789ABCDEF0123456789ABCDEFb",
                                  "DELETE /MEMOCAT/.MEMO./Trips/2025/11",
                                  "DELETE /MEMOCAT/.MEMO./Trips/2025",
                                  "DELETE /MEMOCAT/.MEMO./Trips",
                              }));
    EXPECT_EQ(binders(), std::vector<std::string>{"Keep"});
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_EQ(overlayCount(), 0);
}

TEST_F(BinderOperationsTest, AFailureInsideIsSilentAndTheWalkGoesOn) {
    memo("Trips", "2026/01", "a");
    memo("Trips", "2026/01", "b", "memFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
    // The walk meets the memFFFF memo first, so the refusal comes before the other memo and the
    // folders have been handled.
    answerWith("DELETE", "/MEMOFILE/.MEMO./Trips/2026/01/memFFFF*", 500, "", 1);
    EXPECT_EQ(BinderOperations::deleteBinders("/FOLDER/.MEMO./Trips", BinderOperations::kBinderDepth), 1);
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_TRUE(binders().empty()) << "the emulator deletes the binder with what is left in it";
}

TEST_F(BinderOperationsTest, BindersNamedLikeRootsAreDeletedWhole) {
    memo("FILE box", "2026/01", "a");
    memo("FOLDER notes", "2026/01", "b");
    for (const std::string binder : {"FILE box", "FOLDER notes"}) {
        // Clearing the record for each binder lets the loop below hold every recorded request
        // against this binder's name alone.
        server->recorder().clear();
        EXPECT_EQ(BinderOperations::deleteBinders("/FOLDER/.MEMO./" + binder, BinderOperations::kBinderDepth), 1);
        for (const auto& line : memoRequests()) {
            // A walk that replaced FILE or FOLDER inside the binder's name would ask for a
            // different path and fail here.
            EXPECT_NE(line.find("/.MEMO./" + Path::escapedPathSegment(binder)), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(binders().empty());
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(BinderOperationsTest, AMissingBinderIsReported) {
    // Creates the memo area itself, so the binder is the only thing absent.
    memoFolder("");
    EXPECT_EQ(BinderOperations::deleteBinders("/FOLDER/.MEMO./Gone", BinderOperations::kBinderDepth), 1);
    EXPECT_EQ(alertText(), "alert / file_not_exist");
}

TEST_F(BinderOperationsTest, TheBinderListingKeepsFoldersMarkedAsBinders) {
    memoFolder("Ideas");
    memoFolder("Work");
    memo("Work", "2026/01", "x");
    // A plain file beside the binders, which must not turn up in the listing.
    file(memoFolder("").id, "stray.txt");
    const auto listed = BinderOperations::listBinderFolders("/MEMOCAT/.MEMO.");
    std::vector<std::string> names;
    for (const auto& binder : listed) {
        EXPECT_TRUE(binder->isBinder);
        names.push_back(fileInformation::textOf(binder->uk));
    }
    // The folders are listed from /MEMOCAT, but their keys carry the /FOLDER root, the form
    // deleteBinders takes.
    EXPECT_EQ(names, (std::vector<std::string>{"/FOLDER/.MEMO./Work", "/FOLDER/.MEMO./Ideas"}));
    answerWith("GET", "/MEMOCAT/.MEMO.", 500, "", 1);
    // A failed listing gives the same empty result as an area without binders, so a caller cannot
    // tell them apart from the result.
    EXPECT_TRUE(BinderOperations::listBinderFolders("/MEMOCAT/.MEMO.").empty());
    EXPECT_EQ(alertText(), "(none)") << "silent";
}

}  // namespace
}  // namespace qv
