// The bytes an area uses are kept as objects change, not summed per request: after every
// kind of write the kept figure must equal a full sum over the area's tree, also for a
// store read back from the data folder.
#include "support/EmulatorFixture.h"

#include "server/ObjectStore.h"
#include "server/ServerCrypto.h"
#include "server/WirePaths.h"

namespace qvserver::testing {

namespace {

// These keys select a running total in the store. summedBytes compares its argument with kMyArea
// and treats every other key as the shared area, so a third key here would be summed over the
// wrong tree.
constexpr const char* kMyArea = "my:K100/ann";
constexpr const char* kShareArea = "share:K100/Team";

// The bytes of every file below the area's root, counted one by one.
int64_t summedBytes(Server& server, const std::string& area) {
    ObjectStore& store = server.store();
    // The shared root comes from the first share folder of the first configured company.
    // kShareArea must name that same folder, or the two figures would describe different trees.
    const StoredObject root = area == kMyArea ? WirePaths::myRootOf(store, "K100", "ann")
                                              : WirePaths::shareRootOf(store, "K100",
                                                                       server.config().companies[0].shareFolders[0]);
    int64_t total = 0;
    // Folders add 0 whatever their size field holds, so only file contents count.
    for (const auto& object : store.descendants(root.id)) total += object.folder ? 0 : object.size;
    return total;
}

class UsedBytesTest : public EmulatorTest {
protected:
    // Runs one request, which must succeed, then compares the kept figures with full sums.
    void step(const std::string& what, const httplib::Result& result) {
        // A failed ASSERT returns from this helper only. The test body goes on with its next step,
        // which may then fail as a consequence; look at the first failure.
        ASSERT_TRUE(result) << what;
        ASSERT_EQ(result->status, 200) << what << ": " << result->body;
        // Both areas are checked after every request, even one that touches a single area, so
        // bytes booked to the wrong area show up at once.
        for (const char* area : {kMyArea, kShareArea}) {
            EXPECT_EQ(server->store().usedBytes(area), summedBytes(*server, area)) << what << " in " << area;
        }
        // The header carries the figure of Ann's own area, also for requests on the shared folder.
        // The part after the slash is 10 * 1024^3 bytes.
        EXPECT_EQ(result->get_header_value("X-Xqs-Storage"),
                  std::to_string(summedBytes(*server, kMyArea)) + "/10737418240")
            << what;
    }

    httplib::Result upload(const std::string& path, const std::string& text, const char* method = "POST") {
        const std::string target =
            path + "?md5=" + ServerCrypto::md5Hex(text) + "&size=" + std::to_string(text.size());
        // The range is inclusive: 10 bytes are sent as "0-9". The text must not be empty, because
        // size() - 1 is unsigned and would wrap to a huge number.
        const auto headers = with(ann, {{"x-xqs-file-write-range", "0-" + std::to_string(text.size() - 1)}});
        return std::string(method) == "PUT" ? client().Put(target, headers, text, "application/octet-stream")
                                            : client().Post(target, headers, text, "application/octet-stream");
    }

    httplib::Result moveOrCopy(const std::string& header, const std::string& source, const std::string& destination,
                               const char* uptype = "1") {
        // The target is the destination and the header names the source; the body stays empty.
        return client().Put(destination, with(ann, {{header, source}, {"x-xqs-uptype", uptype}}), "", "text/plain");
    }

    httplib::Headers ann;
};

}  // namespace

TEST_F(UsedBytesTest, TheKeptFigureFollowsEveryWriteAndEqualsAFullSum) {
    // The steps build on each other's files, so their order matters. Ann's headers must be set
    // before the first request.
    ann = signIn();
    step("upload", upload("/FILE/Docs/a.txt", std::string(10, 'a')));
    step("second upload", upload("/FILE/Docs/b.txt", std::string(20, 'b')));
    step("shared upload", upload("/SHAREFILE/Team/s.txt", std::string(30, 's')));
    // 5 bytes replace 10. With b.txt the area should go from 30 to 25; a total that only added
    // would reach 35.
    step("replacement", upload("/FILE/Docs/a.txt", std::string(5, 'A'), "PUT"));
    step("whole body", client().Post("/FILE/w.txt", ann, std::string(7, 'w'), "application/octet-stream"));
    step("folder copy", moveOrCopy("x-xqs-copy-src", "/FOLDER/Docs", "/FOLDER/Photos"));
    step("into the trash", moveOrCopy("x-xqs-move-src", "/FILE/Docs/b.txt", "/FILE/.Trash./b.txt"));
    step("out of the trash", moveOrCopy("x-xqs-move-src", "/FILE/.Trash./b.txt", "/FILE/Docs/b.txt"));
    // This move crosses areas, so its 30 bytes must leave one total and enter the other.
    step("from the shared folder", moveOrCopy("x-xqs-move-src", "/SHAREFILE/Team/s.txt", "/FILE/s.txt"));
    step("into the shared folder", moveOrCopy("x-xqs-copy-src", "/FILE/Docs/a.txt", "/SHAREFOLDER/Team"));
    // The 7 bytes of w.txt take the place of the 5 in a.txt, so the replaced bytes must be taken
    // off while the moved ones are counted once.
    step("move replacing", moveOrCopy("x-xqs-move-src", "/FILE/w.txt", "/FILE/Docs/a.txt", "0"));
    step("copy keeping both", moveOrCopy("x-xqs-copy-src", "/FILE/s.txt", "/FOLDER/Docs", "2"));
    // The page notes request needs the id of b.txt, which is back in Docs after its trip through
    // the trash.
    const auto b = server->store().child(server->store().child(WirePaths::myRootOf(server->store(), "K100", "ann").id,
                                                               "Docs")->id,
                                         "b.txt");
    ASSERT_TRUE(b);
    step("page notes", client().Post("/PDF/Docs/b-notes.txt?srcid=" + b->id + "/b.txt", ann, "notes",
                                     "application/octet-stream"));
    step("folder delete", client().Delete("/FOLDER/Photos", ann));
    step("file delete", client().Delete("/FILE/s.txt", ann));
    // Without this, a total stuck at 0 beside an empty tree would satisfy every comparison.
    EXPECT_GT(server->store().usedBytes(kMyArea), 0);

    // A second store built from the same data folder has only what was written there, so equal
    // totals show that they can be rebuilt from disk.
    const ObjectStore reread(server->dataDir());
    for (const char* area : {kMyArea, kShareArea}) {
        EXPECT_EQ(reread.usedBytes(area), server->store().usedBytes(area)) << area;
    }
}

}  // namespace qvserver::testing
