/*
 * Runs whole uploads and downloads through the adaptor against the emulator server, then checks
 * the result number, the files left on disk and the requests the server recorded. Uploads go
 * through uploadFile, while downloads are built by download, adjusted by the test if needed, and
 * executed by run. The fixture's history is shared by the downloads of one test, so an earlier one
 * can answer a later one. Fault rules stand in for server failures; they stay active until cleared
 * or used up, so tests that go on afterwards clear them first.
 */
#include "ClientEmulatorTest.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "CloudServiceSDK/CloudService/HistoryBuffer.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "CloudServiceSDK/CloudService/UploadRequest.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileSystemObserver.h"
#include "platform/foundation/FileUtil.h"
#include "server/FaultInjector.h"
#include "server/RequestRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <thread>

namespace qv {
namespace {

using Command = std::shared_ptr<CloudServiceCommand>;
// The upload piece size given to the config, and also the step by which the download test computes
// the ranges it expects.
constexpr size_t kTransferPiece = 1048576;

// Gives the same bytes for the same size and seed, so contents can be compared without stored
// files. The state wraps at 32 bits, and bits 16 to 23 are used because the low bits of such a
// generator repeat quickly. With seed 1 the first state is 1103527590, which gives the byte 198.
pf::Bytes pattern(size_t size, uint8_t seed = 1) {
    pf::Bytes bytes(size);
    uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// Header names are compared without regard to case, and the first match wins. The casts to
// unsigned char are needed because tolower is undefined for negative char values.
std::string headerOf(const qvserver::RecordedRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return value;
        }
    }
    // A marker instead of an empty string, so a missing header differs from one sent with an empty
    // value.
    return "<none>";
}

class TransferTest : public test::ClientEmulatorTest {
protected:
    void SetUp() override {
        ClientEmulatorTest::SetUp();
        // A failed sign-in is fatal here, and GoogleTest then skips the test body, so no transfer
        // runs without a session.
        ASSERT_EQ(signIn(), 1);
        config->maxUploadSize = kTransferPiece;
        config->useCache = 1;
    }

    // Refers to the fixture's own history, so runs within one test see each other's entries.
    DownloadOperation::Context context() { return {*adaptor, history, {}}; }

    std::string localFile(const std::string& name, const pf::Bytes& content) {
        const std::string path = tmp() + "/do_not_delete_moved/" + name;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path)));
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, content));
        return path;
    }

    // Each call writes the same local up.bin, so a later upload replaces the local file an earlier
    // failed one left behind. The upload has ended when this returns, and its result is in
    // commandRes.
    Command uploadFile(const std::string& remote, const pf::Bytes& content) {
        auto command = CommandFactory::makePutCommand(localFile("up.bin", content), remote, nullptr);
        command->applicationType = "file";
        command->postOrPut = 1;  // a new file
        UploadOperation::putByFile(*adaptor, *command);
        return command;
    }

    // Only builds the command, so a test can still change its flags before run. With an empty
    // local path the content ends up in memory and no file is written.
    Command download(const std::string& remote, const std::string& local = {}) {
        auto command = CommandFactory::makeGetCommand(local, remote, nullptr);
        command->applicationType = "file";
        return command;
    }

    Command run(Command command) {
        DownloadOperation::get(context(), *command);
        return command;
    }

    // Every GET of `remotePath` answered with 500 until the faults are cleared.
    void refuseDownloadsOf(const std::string& remotePath) {
        qvserver::FaultRule refused;
        refused.method = "GET";
        refused.pathPattern = remotePath;
        refused.status = 500;
        server->faults().add(refused);
    }

    static std::string moved(const Command& command) {
        const auto& options = command->outputParameter->cmdOption;
        return options && options->contains("LocalFileMoved") ? options->at("LocalFileMoved").toString() : "";
    }

    // Missing data and an empty file both give empty bytes, so commandRes has to be checked to
    // tell them apart.
    static pf::Bytes memory(const Command& command) {
        const auto& data = command->outputParameter->memoryData;
        return data ? *data : pf::Bytes();
    }

    HistoryBuffer history;
};

TEST_F(TransferTest, AFileGoesUpInPiecesAndComesBackEqualThenFromTheHistoryOn304) {
    // Five full pieces and a short one of 123 bytes, so the last piece does not end on a piece
    // boundary.
    const pf::Bytes content = pattern(5 * kTransferPiece + 123);
    const auto up = uploadFile("/FILE/Docs/big.bin", content);
    ASSERT_EQ(up->commandRes, 1);
    EXPECT_FALSE(pf::FileUtil::exists(up->inputParameter->realLocalFileName())) << "deleted once confirmed";

    const std::string local = tmp() + "/dl/big.bin";
    const auto first = run(download("/FILE/Docs/big.bin", local));
    ASSERT_EQ(first->commandRes, 1);
    ASSERT_FALSE(moved(first).empty());
    EXPECT_FALSE(pf::FileUtil::exists(local)) << "moved into the cache folder";
    EXPECT_EQ(pf::FileUtil::read(moved(first)), content);

    // The server says the file is unchanged, and the history turns that 304 into a success
    // pointing at the file moved by the first run. The repeat adds no second history entry.
    const auto again = run(download("/FILE/Docs/big.bin", local));
    EXPECT_EQ(again->commandRes, 1);
    EXPECT_EQ(moved(again), moved(first)) << "answered from the history";
    EXPECT_EQ(server->recorder().requests().back().status, 304);
    ASSERT_EQ(history.cmdCacheArray().size(), 1u);

    const auto inMemory = run(download("/FILE/Docs/big.bin"));
    ASSERT_EQ(inMemory->commandRes, 1);
    EXPECT_EQ(memory(inMemory), content);

    auto unremembered = download("/FILE/Docs/big.bin", local);
    unremembered->isCanUseCache = false;
    // With the time set to now, the unchanged file is again answered with 304, but no remembered
    // file can stand in for it, so the result is 6 and nothing appears at the local path.
    unremembered->lastExecuteTime = pf::Date::now();
    EXPECT_EQ(run(unremembered)->commandRes, 6) << "without the history a 304 stands";
    EXPECT_FALSE(pf::FileUtil::exists(local));
    // A stale copy where the file is asked for is replaced.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(local, std::string("stale")));
    // A new command without lastExecuteTime, so the file is fetched in full. With the history off
    // it stays at the local path and is not moved to the cache folder.
    unremembered = download("/FILE/Docs/big.bin", local);
    unremembered->isCanUseCache = false;
    EXPECT_EQ(run(unremembered)->commandRes, 1);
    EXPECT_EQ(pf::FileUtil::read(local), content);
}

// Off the main thread a file of known size comes down two pieces at a time: the same ranges,
// each asked for once, and the same file; a piece the server refuses leaves no file.
TEST_F(TransferTest, AFileOfKnownSizeComesDownInTheSamePiecesTwoAtATime) {
    const pf::Bytes content = pattern(5 * kTransferPiece + 77, 3);
    ASSERT_EQ(uploadFile("/FILE/Docs/lanes.bin", content)->commandRes, 1);
    const auto offMain = [&](const std::string& local) {
        auto command = download("/FILE/Docs/lanes.bin", local);
        command->isCanUseCache = false;
        command->setInputOptionValue(std::to_string(content.size()), "totalSize");
        command->setInputOptionValue("1", std::string(DownloadOperation::kSingleAttemptKey));
        // The thread exists only to get off the main thread. It is joined at once, so the captured
        // references stay valid and the command is finished on return.
        std::thread([&] { run(command); }).join();
        return command;
    };
    // Counting from here leaves the upload's requests out of the comparison.
    const size_t before = server->recorder().requests().size();
    const std::string local = tmp() + "/dl/lanes.bin";
    ASSERT_EQ(offMain(local)->commandRes, 1);
    EXPECT_EQ(pf::FileUtil::read(local), content);
    std::multiset<std::string> ranges;
    const auto requests = server->recorder().requests();
    for (size_t i = before; i < requests.size(); ++i) ranges.insert(headerOf(requests[i], "range"));
    std::multiset<std::string> expected;
    for (size_t start = 0; start < content.size(); start += kTransferPiece) {
        // The end is inclusive and not cut to the file size. The sixth range is
        // bytes=5242880-6291455, although the file ends at byte 5242956.
        expected.insert("bytes=" + std::to_string(start) + "-" + std::to_string(start + kTransferPiece - 1));
    }
    EXPECT_EQ(ranges, expected);

    refuseDownloadsOf("/FILE/Docs/lanes.bin");
    // A fresh folder, so the file from the successful run cannot be mistaken for a leftover of
    // this one.
    const std::string second = tmp() + "/dl2/lanes.bin";
    EXPECT_EQ(offMain(second)->commandRes, 19);
    EXPECT_FALSE(pf::FileUtil::exists(second));
    // Passes whether list gives no value or an empty list, so it does not matter if the folder was
    // made.
    EXPECT_TRUE(pf::FileUtil::list(tmp() + "/dl2").value_or(std::vector<std::string>{}).empty()) << "no partial file";
}

TEST_F(TransferTest, EmptyFilesAndThumbnailsWithoutLength) {
    ASSERT_EQ(uploadFile("/FILE/empty.txt", {})->commandRes, 1);
    const auto empty = run(download("/FILE/empty.txt", tmp() + "/dl/empty.txt"));
    ASSERT_EQ(empty->commandRes, 1);
    // Comparing with the optional itself also demands that the file exists, since a missing value
    // never equals empty bytes.
    EXPECT_EQ(pf::FileUtil::read(moved(empty)), pf::Bytes());

    const pf::Bytes picture = pattern(3000, 9);
    ASSERT_EQ(uploadFile("/FILE/Photos/p.jpg", picture)->commandRes, 1);
    // The query is part of the remote path. The emulator answers with the stored picture itself,
    // so the whole content can be compared.
    auto thumbnail = download("/FILE/Photos/p.jpg?thumbnail=64x64");
    thumbnail->isCanUseCache = false;
    thumbnail->inputParameter->cmdOption =
        std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"DownLoadOnce", "1"}});
    EXPECT_EQ(run(thumbnail)->commandRes, 1);
    EXPECT_EQ(memory(thumbnail), picture);
}

TEST_F(TransferTest, ACutDownloadLeavesNoFileAndAnUnwritableOneFails) {
    ASSERT_EQ(uploadFile("/FILE/a.bin", pattern(3 * kTransferPiece))->commandRes, 1);
    refuseDownloadsOf("/FILE/a.bin");
    const std::string local = tmp() + "/dl/a.bin";
    const auto failed = run(download("/FILE/a.bin", local));
    EXPECT_EQ(failed->commandRes, 19);
    EXPECT_FALSE(pf::FileUtil::exists(local));
    EXPECT_TRUE(pf::FileUtil::list(tmp() + "/dl").value_or(std::vector<std::string>{}).empty()) << "no partial file";
    // A failed download must not be remembered, or a later 304 would be answered with a file that
    // was never completed.
    EXPECT_TRUE(history.cmdCacheArray().empty());
    server->faults().clear();

    // A plain file stands where the download needs a folder. The faults are already cleared, so
    // the result 2 comes from the local side, unlike the 19 for the refused request above.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(tmp() + "/blocked", std::string("a plain file")));
    EXPECT_EQ(run(download("/FILE/a.bin", tmp() + "/blocked/a.bin"))->commandRes, 2);
    EXPECT_TRUE(history.cmdCacheArray().empty());
}

// Another download's cleanup may remove an empty folder just after this one made it (a closed
// page viewer's last page removes the page folder it left empty): the folder is made again.
TEST_F(TransferTest, AFolderRemovedAsSoonAsItIsMadeIsMadeAgain) {
    const pf::Bytes content = pattern(5000, 4);
    ASSERT_EQ(uploadFile("/FILE/Docs/page.jpg", content)->commandRes, 1);
    const std::string folder = tmp() + "/pages";
    class RemovesTwice final : public pf::FileSystemObserver {
    public:
        explicit RemovesTwice(std::string folder) : folder_(std::move(folder)) {}
        void madeFolder(const std::string& made) override {
            // Acts on the watched folder alone and stops after two removals, so the third creation
            // lasts and the download can finish.
            if (made != folder_ || removals_ == 2) return;
            ++removals_;
            std::error_code error;
            // Removes the folder only if it is empty, and the error_code form reports a failure
            // without throwing into the code that made the folder.
            std::filesystem::remove(made, error);
        }
        int removals() const { return removals_; }

    private:
        std::string folder_;
        int removals_ = 0;
    };
    const auto cleanup = std::make_shared<RemovesTwice>(folder);
    pf::FileUtil::setObserver(cleanup);
    auto command = download("/FILE/Docs/page.jpg", folder + "/page.jpg");
    command->isCanUseCache = false;
    const int64_t result = run(command)->commandRes;
    // The observer is set for the whole process, so it is taken out before the checks and cannot
    // act on later tests.
    pf::FileUtil::setObserver(nullptr);
    EXPECT_EQ(cleanup->removals(), 2);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(pf::FileUtil::read(folder + "/page.jpg"), content);
}

TEST_F(TransferTest, AnUploadResumesFromTheServersOffsetAndRefusesOffsetsOutsideTheFile) {
    const pf::Bytes content = pattern(2 * kTransferPiece + 500, 3);
    // Half an upload already on the server: the next run starts where it ends.
    auto first = std::make_shared<pf::Bytes>(content.begin(), content.begin() + kTransferPiece);
    // Goes in as the offset of the piece to send; put may change it to the offset the server
    // names.
    int64_t at = 0;
    // The checksum is that of the whole file, although only the first piece is sent with it.
    const std::string md5 = UploadOperation::fileMD5(localFile("whole.bin", content));
    ASSERT_EQ(adaptor->put("/FILE/r.bin", at, static_cast<int64_t>(content.size()), md5, first, "file", true, nullptr,
                           nullptr),
              1);
    // Forgets the preparing put, so the three requests counted below belong to the resumed upload
    // alone.
    server->recorder().clear();
    ASSERT_EQ(uploadFile("/FILE/r.bin", content)->commandRes, 1);
    const auto requests = server->recorder().requests();
    ASSERT_EQ(requests.size(), 3u) << "status query and the two missing pieces";
    // The first request is the status query, so this is the second piece. The range is inclusive,
    // and 500 bytes remain for the last request.
    EXPECT_EQ(headerOf(requests[1], "x-xqs-file-write-range"), "1048576-2097151");
    EXPECT_EQ(memory(run(download("/FILE/r.bin"))), content);

    // A piece at the wrong offset: 416 names the right one.
    at = 5;
    // The server has nothing of this file yet, so offset 5 is refused with 12 and corrected to 0.
    EXPECT_EQ(adaptor->put("/FILE/s.bin", at, static_cast<int64_t>(content.size()), md5, first, "file", true, nullptr,
                           nullptr),
              12);
    EXPECT_EQ(at, 0);

    qvserver::FaultRule beyond;
    beyond.method = "GET";
    beyond.pathPattern = "/FILE/t.bin";
    beyond.status = 200;
    // The rule answers the status query that precedes the pieces. The offset lies far beyond the
    // 2097652 bytes of the file, so the upload has to fail instead of starting there.
    beyond.body = "<UploadStatus><offset>99999999999</offset></UploadStatus>";
    server->faults().add(beyond);
    const auto refused = uploadFile("/FILE/t.bin", content);
    EXPECT_EQ(refused->commandRes, 2);
    EXPECT_TRUE(pf::FileUtil::exists(refused->inputParameter->realLocalFileName())) << "kept for a later try";
}

// 416 answers in a row: the tenth ends the upload, and no further piece is sent; nine of them
// and then an accepted piece finish it.
TEST_F(TransferTest, TheTenth416InARowEndsTheUploadWithoutAnotherPiece) {
    struct Case {
        int refusals;
        int64_t result;
        size_t pieces;
    };
    // With 10 refusals the tenth piece ends the upload with 2. With 9 the tenth piece is accepted
    // and gives 1. With 30 it still stops after ten pieces, and the 20 unused refusals are dropped
    // by clearing the faults.
    for (const Case c : {Case{10, 2, 10}, Case{9, 1, 10}, Case{30, 2, 10}}) {
        SCOPED_TRACE(c.refusals);
        const std::string target = "/FILE/bound" + std::to_string(c.refusals) + ".bin";
        qvserver::FaultRule refuse;
        refuse.method = "POST";
        refuse.pathPattern = target;
        refuse.status = 416;
        // Offset 0 sends the client back to the start each time. The 1000 bytes fit in one piece,
        // so every POST carries the same data.
        refuse.headers = {{"X-Xqs-Offset-In-Database", "0"}};
        refuse.remaining = c.refusals;
        server->faults().add(refuse);
        server->recorder().clear();
        EXPECT_EQ(uploadFile(target, pattern(1000))->commandRes, c.result);
        server->faults().clear();
        const auto requests = server->recorder().requests();
        // Only POST requests are pieces; the recorder also holds the GET that asks for the upload
        // status.
        const auto pieces = std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "POST"; });
        EXPECT_EQ(static_cast<size_t>(pieces), c.pieces);
    }
    UploadRequest::resetResumeWait();
}

TEST_F(TransferTest, ListingsGiveRecordsInOrderAndNoteConfidentialFolders) {
    ASSERT_EQ(uploadFile("/FILE/zeta.txt", pattern(10))->commandRes, 1);
    FileInfoList records;
    ASSERT_EQ(adaptor->ls("/FOLDER", records, nullptr), 1);
    std::vector<std::string> names;
    for (const auto& record : records) names.push_back(fileInformation::textOf(record->displayName));
    // The upload adds only zeta.txt; the other entries are already in the account. It comes last,
    // which the size check through back() relies on.
    EXPECT_EQ(names, (std::vector<std::string>{".Favorite.", ".Trash.", "Memo", "Photos", "Recorder", "zeta.txt"}));
    EXPECT_EQ(records.back()->fileSize, 10u);

    FileInfoList shared;
    ASSERT_EQ(adaptor->ls("/SHAREFOLDER", shared, nullptr), 1);
    ASSERT_EQ(shared.size(), 2u);
    // Looked up by name, so the order of the shared folders does not matter. The ASSERT below
    // guards the dereference of the iterator.
    const auto board = std::find_if(shared.begin(), shared.end(), [](const auto& r) { return r->displayName == "Board"; });
    ASSERT_NE(board, shared.end());
    EXPECT_EQ((*board)->optionText("isConfidential"), "1");
    // Listing the share root also fills this static map, keyed by the path below /SHAREFOLDER.
    EXPECT_EQ(ShareFolderMaps::aclFolderMap().count("/Board"), 1u);

    FileInfoList inBoard;
    EXPECT_EQ(adaptor->ls("/SHAREFOLDER/Board", inBoard, nullptr), 1) << "addressed by the folder's id";
    EXPECT_EQ(headerOf(server->recorder().requests().back(), "x-xqs-by-key"), "1");
    FileInfoList missing;
    // A folder that does not exist is an error of its own, 9, and not a success with no records.
    EXPECT_EQ(adaptor->ls("/FOLDER/nothing", missing, nullptr), 9);
}

}  // namespace
}  // namespace qv
