/*
 * Runs cloud commands through their whole life on disk, inside the sandbox its base fixture
 * provides. Commands come from the factory, are written to command files, read back and compared
 * through their encoded fields, which leaves run-time state to separate checks. Later tests turn
 * to the offline store, where a server path maps to a local file whose leading bytes are skipped
 * on reading. Several tests build on files they wrote a few lines earlier, so the order of steps
 * inside a test matters. Failures are expected as empty results, false or 0.
 */
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "CloudTestSupport.h"
#include "platform/foundation/FileUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace qv {
namespace {

using Command = std::shared_ptr<CloudServiceCommand>;

class CommandTest : public test::CloudSandboxTest {
protected:
    // Gathers what encodeFields emits into one dictionary, so two commands can be compared with a
    // single equality. A field that encodeFields leaves out can differ without being noticed here
    // and needs its own expectation.
    static pf::Value::Dictionary archivedFields(const CloudServiceCommand& command) {
        pf::Value::Dictionary fields;
        command.encodeFields(fields);
        return fields;
    }

    // Writes an offline copy of the server path: a 100-byte head, then `content` bytes.
    std::string writeOfflineCopy(const std::string& serverPath, size_t contentBytes, size_t headBytes = 100) {
        // The head length is a parameter so that a test can also make a file shorter than a full
        // head, as the 99-byte one does.
        pf::Bytes bytes(headBytes, 'H');
        // Content counts 0 to 250 and starts over. Because 251 does not divide a power of two,
        // bytes shifted or repeated by such a block size would not match: the byte at offset
        // 262144 is 100, not 0.
        for (size_t i = 0; i < contentBytes; ++i) bytes.push_back(static_cast<uint8_t>(i % 251));
        // The result is dereferenced untested, so pass server paths that have a local counterpart.
        const std::string path = *Path::getOffLineLocalPath(serverPath);
        EXPECT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path)));
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, bytes));
        return path;
    }
};

// Every builder, with the fields its type fills.
const std::vector<std::pair<int64_t, std::function<Command()>>>& allBuilders() {
    // The number beside each builder is the commandType its command must carry. Builders are
    // functions, so a test gets a fresh command per call and may change it freely; the table
    // itself is built once.
    static const std::vector<std::pair<int64_t, std::function<Command()>>> builders = {
        {1, [] { return CommandFactory::makeConnectCommand(); }},
        {2, [] { return CommandFactory::makeLoginCommand("acct"); }},
        {3, [] { return CommandFactory::makeLogoutCommand(); }},
        {4, [] { return CommandFactory::initCommand(CloudServiceCommand::kCd); }},
        {5, [] { return CommandFactory::makeLsCommand("/FOLDER/a%20b"); }},
        {6, [] { return CommandFactory::makeMakeDirCommand("/FOLDER/new"); }},
        {7, [] { return CommandFactory::makePutCommand("/l/p.jpg", "/FILE/p.jpg", std::make_shared<pf::Bytes>(3, 7)); }},
        {8, [] { return CommandFactory::makeGetCommand("/l/g.pdf", "/FILE/g.pdf", std::make_shared<pf::Bytes>()); }},
        {9, [] { return CommandFactory::makeRmCommand("", "/FILE/r.txt"); }},
        {10, [] {
             auto options = std::make_shared<pf::Value::Dictionary>();
             (*options)["accessFlag"] = 1;
             (*options)["overwrite"] = "YES";
             return CommandFactory::makeCpCommand("/FILE/a", "/FILE/b", options);
         }},
        {11, [] { return CommandFactory::makeMvCommand("/FILE/a", "/FOLDER/b"); }},
        {12, [] {
             return CommandFactory::makeChmodCommand(
                 "/FILE/c", std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"accessFlag", "0"}}));
         }},
        {13, [] { return CommandFactory::makeChangePasswordCommand(""); }},
        {14, [] { return CommandFactory::makePublishCommand("", "/FILE/pub.pdf"); }},
        {15, [] { return CommandFactory::makeSearchCommand("/FOLDER?query=x"); }},
        {16, [] { return CommandFactory::makeNetPrintCommand("/FILE/n.pdf", std::string("pw"), std::string("7")); }},
        {17, [] { return CommandFactory::makeChangeFolderName("/FOLDER/old", "/FOLDER/new"); }},
        {18, [] { return CommandFactory::makeupdateFolderTimeStateCommand("/FOLDER/t"); }},
        {19, [] { return CommandFactory::makeRegTokenCommand("token"); }},
        {20, [] { return CommandFactory::makeDeleteTokenCommand("token"); }},
    };
    return builders;
}

TEST_F(CommandTest, EveryTypeSurvivesItsCommandFile) {
    for (const auto& [type, build] : allBuilders()) {
        Command command = build();
        // Stops the test at a wrong type, since the type also picks the folder below and labels
        // the later failures.
        ASSERT_EQ(command->commandType, type);
        command->applicationType = "file";
        command->userInfo = 42;
        command->postOrPut = 1;
        command->executeMode = 3;
        command->uploadedSize = 1 << 20;
        command->commandRes = 5;
        command->commandErr = pf::Error{"CloudServiceErrorDomain", 12, "not found", nullptr};
        command->commandRestringWhenErr = "<Error/>";
        command->userInfoObj = pf::Value::dictionary({{"k", "v"}});
        // The value comes first and the key second, in the same order as setInputOptionObject.
        command->setInputOptionValue("1700000000000", "timestamp");
        // This progress, the date and the task are given real values so that their absence after
        // reading can be told from never having been set.
        command->setProgress(0.5f);
        command->lastExecuteTime = pf::Date(5);
        command->task = std::make_shared<TaskInfo>();

        // Even types are written to the do_not_delete_command side and odd ones to the plain cmd
        // folder, so one pass over the table covers both.
        const auto path = command->write2File(type % 2 == 0);
        ASSERT_TRUE(path) << type;
        const auto read = CloudServiceCommand::read2Cmd(*path);
        ASSERT_TRUE(read) << type;
        EXPECT_EQ(archivedFields(*read), archivedFields(*command)) << type;
        EXPECT_EQ(read->commandErr, command->commandErr);
        EXPECT_EQ(read->commandErr->message, "not found");
        // Run-time state does not come back from a file: progress set to 0.5 reads as 0, and the
        // task and date are gone. The encoded fields still compare equal, so none of this is among
        // them.
        EXPECT_FALSE(read->isCanUseCache);
        EXPECT_FALSE(read->task);
        EXPECT_FALSE(read->lastExecuteTime);
        EXPECT_EQ(read->progress(), 0.0f);
    }
}

TEST_F(CommandTest, CommandFilesGoToTheirCategory) {
    auto command = CommandFactory::makeLsCommand("/FOLDER");
    EXPECT_TRUE(command->write2File(true)->starts_with(tmp() + "/do_not_delete_command/cmd/"));
    EXPECT_TRUE(command->write2File(false)->starts_with(tmp() + "/cmd/"));
    EXPECT_FALSE(command->write2FileLocalPath());  // no localpath yet
    command->localpath = *command->write2File(true);
    // Changed after the first write, so reading 7 back below proves that the file at localpath was
    // written again.
    command->userInfo = 7;
    EXPECT_TRUE(command->write2FileLocalPath());
    EXPECT_EQ(CloudServiceCommand::read2Cmd(command->localpath)->userInfo, 7);
}

TEST_F(CommandTest, ACommandFileThatCannotBeWrittenIsReportedAsFailure) {
    // A plain file where the category folder should be.
    ASSERT_TRUE(pf::FileUtil::createDirectories(tmp()));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(tmp() + "/do_not_delete_command", std::string("blocker")));
    EXPECT_EQ(CommandFactory::makeConnectCommand()->write2File(true), std::nullopt);
    auto command = CommandFactory::makeConnectCommand();
    // With localpath filled in, a false result comes from the blocked folder and not from a
    // missing path, which would also give false.
    command->localpath = tmp() + "/do_not_delete_command/cmd/x.cmd";
    EXPECT_FALSE(command->write2FileLocalPath());
}

TEST_F(CommandTest, UnreadableFilesGiveNothing) {
    EXPECT_FALSE(CloudServiceCommand::read2Cmd(documents() + "/missing.cmd"));
    const std::string empty = documents() + "/empty.cmd";
    // An existing file with no bytes takes a different route from a missing one, yet must give the
    // same empty result.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(empty, pf::Bytes{}));
    EXPECT_FALSE(CloudServiceCommand::read2Cmd(empty));
    const std::string damaged = documents() + "/damaged.cmd";
    // Begins with the signature of a binary property list, so the refusal has to come from
    // decoding what follows it.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(damaged, std::string("bplist00 not really")));
    EXPECT_FALSE(CloudServiceCommand::read2Cmd(damaged));
    // A well-formed archive holding a class this client never archives.
    const std::string foreign = documents() + "/foreign.cmd";
    ASSERT_TRUE(CloudArchive::writeFile(foreign, pf::KeyedArchive::object("NSTask", {{"launchPath", "/bin/sh"}}), pf::FileUtil::Durability::crashSafe));
    EXPECT_FALSE(CloudServiceCommand::read2Cmd(foreign));
    // A command whose parameter set smuggles in a foreign object.
    auto command = CommandFactory::makeConnectCommand();
    // Starts from a valid command archive and replaces one member, so the nested object alone can
    // be the reason for refusal.
    pf::Value archived = command->archived();
    archived.set("inputParameter", pf::KeyedArchive::object("Evil", {}));
    // Reuses the path of the previous archive. Were this write to fail unnoticed, the old file
    // would be refused again and the last check would pass for the wrong reason.
    ASSERT_TRUE(CloudArchive::writeFile(foreign, archived, pf::FileUtil::Durability::crashSafe));
    EXPECT_FALSE(CloudServiceCommand::read2Cmd(foreign));
}

TEST_F(CommandTest, InputOptions) {
    // Built directly instead of through the factory, so it starts without an inputParameter.
    auto command = std::make_shared<CloudServiceCommand>();
    command->setInputOptionValue("", "key");
    command->setInputOptionValue("v", "");
    // An empty value or an empty key is ignored outright, before any parameter set is created for
    // it.
    EXPECT_FALSE(command->inputParameter);
    command->setInputOptionValue("v", "key");
    command->setInputOptionValue("w", "key");
    command->setInputOptionObject(pf::Value(3), "n");
    // A default-constructed value adds no entry, which is why "m" is missing from the dictionary
    // expected below, while the second write to "key" replaces the first.
    command->setInputOptionObject(pf::Value(), "m");
    EXPECT_EQ(*command->inputParameter->cmdOption, (pf::Value::Dictionary{{"key", "w"}, {"n", 3}}));
    EXPECT_TRUE(command->isCanUseCache);
}

TEST_F(CommandTest, CopiesShareTheParameterSets) {
    auto command = CommandFactory::makeLsCommand("/FOLDER");
    command->commandRes = 1;
    const auto copied = command->copy();
    // Compares the pointers, not the contents: an option changed through the copy also shows in
    // the original.
    EXPECT_EQ(copied->inputParameter, command->inputParameter);
    EXPECT_EQ(archivedFields(*copied), archivedFields(*command));
    EXPECT_TRUE(copied->isCanUseCache);

    auto parameter = CommandParameter();
    parameter.cmdOption = std::make_shared<pf::Value::Dictionary>();
    parameter.pathName = "/p";
    const auto parameterCopy = parameter.copy();
    // Copying a parameter set is shallow as well: the copy is a separate object, but both point to
    // one option dictionary.
    EXPECT_EQ(parameterCopy->cmdOption, parameter.cmdOption);
    EXPECT_EQ(parameterCopy->pathName, "/p");
}

TEST_F(CommandTest, StoredPathsAreRebasedOnTheCurrentTemporaryFolder) {
    CommandParameter parameter;
    // A path saved under another root. The part after tmp is kept and put under the current
    // temporary folder, while a path without such a part, like the /FILE one below, is returned
    // unchanged.
    parameter.localFileName = "/var/x/Documents/tmp/do_not_delete_command/cmd/a.cmd";
    EXPECT_EQ(parameter.realLocalFileName(), tmp() + "/do_not_delete_command/cmd/a.cmd");
    parameter.localFileName = "/FILE/a.txt";
    EXPECT_EQ(parameter.realLocalFileName(), "/FILE/a.txt");
    TaskInfo entry;
    entry.fileName = "/old/Documents/tmp/do_not_delete_moved/m.jpg";
    EXPECT_EQ(entry.realFileName(), tmp() + "/do_not_delete_moved/m.jpg");
}

TEST_F(CommandTest, TaskInfoScalesProgressOnceAndArchives) {
    TaskInfo entry;
    entry.displayName = "photo.jpg";
    entry.fileName = "/f.cmd";
    // Larger than 32 bits can hold; cut to that width it would come back as 705032704.
    entry.filesize = 5000000000ull;
    entry.setProgress(1.0f);
    EXPECT_FLOAT_EQ(entry.progress(), 0.95f);
    const auto decoded = TaskInfo::initWithCoder(entry.archived());
    ASSERT_TRUE(decoded);
    // The stored value is already scaled, so decoding and copying must take it as it is. A second
    // factor of 0.95 would give 0.9025.
    EXPECT_FLOAT_EQ(decoded->progress(), 0.95f);
    EXPECT_EQ(decoded->displayName, "photo.jpg");
    EXPECT_EQ(decoded->fileName, "/f.cmd");
    EXPECT_EQ(decoded->filesize, 5000000000ull);
    EXPECT_FLOAT_EQ(entry.copy()->progress(), 0.95f);
}

TEST_F(CommandTest, OfflineCommandFilesMarkTheirRecords) {
    auto command = CommandFactory::makeLsCommand("/FOLDER/a");
    auto record = std::make_shared<fileInformation>();
    record->displayName = "x.pdf";
    command->outputParameter->fileInfo->push_back(record);
    EXPECT_EQ(command->write2FileFromOffLine("/FOLDER/a"), documents() + "/OffLineData/FOLDER/a.cmd");
    const auto read = CloudServiceCommand::read2CmdFromOffLine("/FOLDER/a");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->outputParameter->fileInfo->size(), 1u);
    // The test never sets this flag on the record; it is reading through the offline route that
    // marks it.
    EXPECT_TRUE(read->outputParameter->fileInfo->front()->isOffLineMode);
    EXPECT_EQ(read->outputParameter->fileInfo->front()->displayName, "x.pdf");
    // A path that climbs with ".." gets no file at all.
    EXPECT_EQ(command->write2FileFromOffLine("/FOLDER/../../x"), std::nullopt);

    // Creates the folder "a" beside "a.cmd", so the deletion has to remove both the folder with
    // its content and the command file.
    writeOfflineCopy("/FOLDER/a/inner.pdf", 10);
    CloudServiceCommand::deleteFileForOffLine("/FOLDER/a");
    EXPECT_FALSE(Path::fileExistsAtPath(documents() + "/OffLineData/FOLDER/a"));
    EXPECT_FALSE(Path::fileExistsAtPath(documents() + "/OffLineData/FOLDER/a.cmd"));
}

TEST_F(CommandTest, OfflineCopiesAreReadWithoutTheirHead) {
    // One byte short of a head counts as no copy, whereas exactly 100 bytes is a valid copy with
    // empty content. Callers can tell nullopt from empty bytes.
    writeOfflineCopy("/FILE/short.pdf", 0, 99);
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/short.pdf", false), std::nullopt);
    writeOfflineCopy("/FILE/head.pdf", 0);
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/head.pdf", false), pf::Bytes{});
    writeOfflineCopy("/FILE/small.pdf", 3);
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/small.pdf", false), (pf::Bytes{0, 1, 2}));
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/missing.pdf", false), std::nullopt);

    writeOfflineCopy("/BRIEFCASE/x/y.pdf", 2);
    // With the flag set, the first component gives way to BRIEFCASE, so a /SHAREFILE key finds the
    // copy stored just above.
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/SHAREFILE/x/y.pdf", true), (pf::Bytes{0, 1}));
    EXPECT_EQ(CloudServiceCommand::offlineCopyPath("/FOLDER/y.pdf", true), documents() + "/OffLineData/BRIEFCASE/y.pdf");
    // A copy of a key of one more component is read at the key's last component too; the copy
    // under the whole key goes first.
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/other/y.pdf", true), std::nullopt);
    // Must come after the nullopt check, because this file is what the shortened key finds. Its
    // one byte also tells it apart from the two-byte copy under x.
    writeOfflineCopy("/BRIEFCASE/y.pdf", 1);
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/other/y.pdf", true), (pf::Bytes{0}));
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/SHAREFILE/x/y.pdf", true), (pf::Bytes{0, 1}));
}

TEST_F(CommandTest, OfflineCopiesAreCopiedToFilesInPieces) {
    const std::string destination = documents() + "/out.bin";
    writeOfflineCopy("/FILE/head.pdf", 0);
    std::atomic<uint64_t> position{0};
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/head.pdf", destination, &position, nullptr, false), 1);
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile2("/FILE/head.pdf", destination), 1);
    // A copy with nothing after its head reports success but leaves no destination file, so a
    // result of 1 does not promise that one exists.
    EXPECT_FALSE(Path::fileExistsAtPath(destination));

    // One byte more than a piece, so the copy needs a second round that carries a single byte.
    const size_t content = CloudServiceCommand::kOfflineCopyPieceBytes + 1;
    const std::string copy = writeOfflineCopy("/FILE/big.pdf", content);
    const pf::Bytes stored = *pf::FileUtil::read(copy);
    const pf::Bytes expected(stored.begin() + 100, stored.end());
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(destination, pf::Bytes(3 * content, 'x')));  // a longer file is replaced
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/big.pdf", destination, &position, nullptr, false), 1);
    // The position counts from the start of the stored file, head included: 100 + 262144 + 1 =
    // 262245.
    EXPECT_EQ(position.load(), 262245u);
    EXPECT_EQ(pf::FileUtil::read(destination), expected);

    // Removed so that the second function has to create the file itself and cannot pass on the
    // first one's output.
    ASSERT_TRUE(pf::FileUtil::remove(destination));
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile2("/FILE/big.pdf", destination), 1);
    EXPECT_EQ(pf::FileUtil::read(destination), expected);

    std::atomic<bool> stop{true};
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile("/FILE/big.pdf", destination, &position, &stop, false), 0);
    // Stop was set before the call, yet one full piece is written, and the partial file stays
    // behind. The destination held one byte more beforehand, so the old content was cut off too.
    EXPECT_EQ(pf::FileUtil::size(destination), CloudServiceCommand::kOfflineCopyPieceBytes);
    EXPECT_EQ(CloudServiceCommand::read2CmdFromOffLineFile2("/FILE/missing.pdf", destination), 0);
}

TEST_F(CommandTest, FactoryNumbersAndParameters) {
    const uint64_t first = CommandFactory::makeConnectCommand()->commandId;
    // Ids are consecutive across command types, and getCommandId draws from the same counter.
    // Building another command between these lines would break the sums.
    EXPECT_EQ(CommandFactory::makeSearchCommand("/s")->commandId, first + 1);
    EXPECT_EQ(CommandFactory::getCommandId(), first + 2);

    auto options = std::make_shared<pf::Value::Dictionary>();
    auto copyCommand = CommandFactory::makeCpCommand("/FILE/a", "/FILE/b", options);
    (*options)["overwrite"] = "YES";
    // The factory keeps the caller's dictionary rather than a copy, so an option added after the
    // command was built still reaches it.
    EXPECT_EQ(copyCommand->inputParameter->optionText("overwrite"), "YES");

    auto users = CommandFactory::makeGetUserListCommand("C1", "D9", std::make_shared<pf::Bytes>());
    EXPECT_EQ(users->commandType, CloudServiceCommand::kGet);
    // Each id one segment, an empty one kept empty.
    for (const auto& [company, department, path] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"C1", "D9", "C1/D9"},
             {"", "D9", "/D9"},
             {"C1", "", "C1/"},
             {"C1", "../x?y", "C1/..%2Fx%3Fy"},
             {"a/b?c", "..", "a%2Fb%3Fc/%2E%2E"},
         }) {
        // A slash or question mark inside an id is escaped so it cannot start a new segment or a
        // query. In "../x?y" the dots may stay because the escaped slash keeps them part of a
        // longer segment, but an id of just ".." becomes %2E%2E, or it would read as the parent
        // folder.
        EXPECT_EQ(CommandFactory::makeGetUserListCommand(company, department, nullptr)->inputParameter->remoteFileName,
                  "/Quorvane/MoxServlet/Manager/Organize/" + path)
            << "'" << company << "' '" << department << "'";
    }

    auto print = CommandFactory::makeNetPrintCommand("/FILE/n.pdf", std::string("pw"), std::nullopt);
    // The absent third argument leaves no entry behind, and the password stays out of the output
    // set's own options.
    EXPECT_EQ(*print->inputParameter->cmdOption, (pf::Value::Dictionary{{"password", "pw"}}));
    EXPECT_TRUE(print->outputParameter->cmdOption->empty());

    auto list = CommandFactory::makeLsCommand("/FOLDER");
    // The list exists but is empty from the start, so records can be appended without creating it
    // first.
    EXPECT_TRUE(list->outputParameter->fileInfo && list->outputParameter->fileInfo->empty());
    EXPECT_EQ(list->commandRes, 0);
    EXPECT_TRUE(list->isCanUseCache);
    EXPECT_EQ(CommandFactory::makePublishCommand("", "/FILE/p")->outputParameter->memoryData->size(), 0u);
}

}  // namespace
}  // namespace qv
