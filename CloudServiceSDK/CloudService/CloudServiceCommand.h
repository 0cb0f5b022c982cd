#pragma once
// A request to the servers as an object: type, run options, an input and an output
// parameter set, and the result of its last run. Commands are archived to command files
// (batch queue, temporary and offline ones); offline copies are read here without their head.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class WriteBatch;
}

namespace qv {

class TaskInfo;

class CloudServiceCommand : public pf::Archivable {
public:
    // Types of command, stored in commandType.
    enum Type : int64_t {
        kConnect = 1, kLogin = 2, kLogout = 3, kCd = 4, kLs = 5, kMkdir = 6, kPut = 7, kGet = 8, kRm = 9,
        kCp = 10, kMv = 11, kChmod = 12, kChangePassword = 13, kPublish = 14, kSearch = 15, kNetPrint = 16,
        kChangeFolderName = 17, kUpdateFolderTime = 18, kRegToken = 19, kDeleteToken = 20,
    };

    // Fixed head in front of every offline copy, and the piece size of copying one out.
    static constexpr size_t kOfflineHeadBytes = 100;
    static constexpr size_t kOfflineCopyPieceBytes = 262144;

    bool isCanUseCache = true;  // not archived
    uint64_t commandId = 0;
    int64_t commandType = 0;
    std::string applicationType;
    int64_t retryCnt = 0;
    std::shared_ptr<CommandParameter> inputParameter;
    std::shared_ptr<CommandParameter> outputParameter;
    std::optional<pf::Error> commandErr;
    int64_t commandRes = 0;
    int64_t userInfo = 0;
    pf::Value userInfoObj;
    int64_t postOrPut = 0;    // not 0: an upload goes as POST
    int64_t executeMode = 0;  // 1 synchronous, 2 operation queue, else batch
    std::optional<pf::Date> lastExecuteTime;  // not archived
    std::shared_ptr<TaskInfo> task;           // not archived
    int64_t uploadedSize = 0;
    std::string localpath;  // the command's own batch command file
    std::string commandRestringWhenErr;

    CloudServiceCommand() = default;
    CloudServiceCommand(const CloudServiceCommand&) = delete;
    CloudServiceCommand& operator=(const CloudServiceCommand&) = delete;

    // The parameter sets, made empty when missing.
    CommandParameter& input();
    CommandParameter& output();

    float progress() const { return progress_.load(); }
    void setProgress(float value) { progress_.store(value); }

    // Ignored for an empty value or key; creates the input set and its options when missing.
    void setInputOptionValue(const std::string& value, const std::string& key);
    // Ignored for a null value or an empty key.
    void setInputOptionObject(const pf::Value& value, const std::string& key);

    // Archives the command to a new file (batch: Documents/tmp/do_not_delete_command/cmd,
    // else Documents/tmp/cmd). Nothing when the file could not be written: a caller must
    // never queue a command whose file does not exist.
    [[nodiscard]] std::optional<std::string> write2File(bool batch) const;
    // A new, unused path for a command file (in the batch queue's folder when `batch`).
    [[nodiscard]] static std::string newFilePath(bool batch);
    // Rewrites the file at localpath (an upload queue's command: durable unless the caller syncs
    // the folder later); false when there is none or the write failed.
    bool write2FileLocalPath(pf::FileUtil::Durability durability = pf::FileUtil::Durability::durable) const;
    // Marks the output records as offline copies and writes the offline command file of the
    // server path (crash-safe: a stored listing); nothing when its folder cannot be made, the
    // path would leave the offline store, or the write failed. With a batch, the record of a
    // downloaded copy: handed to the batch, written at its commit once the copy is on disk (the
    // copy's folder exists).
    [[nodiscard]] std::optional<std::string> write2FileFromOffLine(const std::string& serverPath,
                                                                   pf::WriteBatch* batch = nullptr);

    static std::shared_ptr<CloudServiceCommand> read2Cmd(const std::string& path);
    // The same result and output (the records a listing answered), whatever the commands.
    bool sameAnswer(const CloudServiceCommand& other) const;
    static std::shared_ptr<CloudServiceCommand> read2CmdFromOffLine(const std::string& serverPath);
    static void deleteFileForOffLine(const std::string& serverPath);
    // The offline copy's content without its head; nothing when missing or shorter than the head.
    static std::optional<pf::Bytes> read2CmdFromOffLineFile(const std::string& serverPath, bool isBriefCaseFile);
    // Copies the content without the head to the file in pieces: 1 done, 0 not (missing copy,
    // read or write failure, or the stop request set after a piece). The reading position
    // (bytes of the copy read, head included) may be read by another thread meanwhile.
    static int64_t read2CmdFromOffLineFile(const std::string& serverPath, const std::string& localFilePath,
                                           std::atomic<uint64_t>* readingIndex, const std::atomic<bool>* isFinish,
                                           bool isBriefCaseFile);
    static int64_t read2CmdFromOffLineFile2(const std::string& serverPath, const std::string& localFilePath);
    // The offline location of a server path; a briefcase file's where BriefCaseCopies finds it.
    static std::optional<std::string> offlineCopyPath(const std::string& serverPath, bool isBriefCaseFile);

    // A new command (isCanUseCache true) with the archived fields; parameter sets, error and
    // userInfoObj are shared.
    std::shared_ptr<CloudServiceCommand> copy() const;
    std::string description() const;

    std::string archiveClassName() const override;
    void encodeFields(pf::Value::Dictionary& fields) const override;
    // A decoded command starts from zero values (isCanUseCache false); nullptr for a foreign value.
    static std::shared_ptr<CloudServiceCommand> initWithCoder(const pf::Value& archived);

private:
    CommandParameter& inputForOptions();

    std::atomic<float> progress_{0};
};

}  // namespace qv
