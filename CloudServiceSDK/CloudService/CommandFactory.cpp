/*
 * Builds numbered command objects and leaves sending them to other code. Each maker picks a type
 * constant and, where the type takes texts, passes them to a small helper (fromTo, onPath or
 * withAccount), which gets a command with two fresh parameter sets from initCommand and fills the
 * input set. For some types withOutputOptions or withOutputList then puts an empty container in
 * the output set. The atomic counter is the only state shared between calls, so commands can be
 * built on several threads at once.
 */
#include "CloudServiceSDK/CloudService/CommandFactory.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/Format.h"

#include <atomic>

namespace qv {

namespace {

// The first command gets 0 and the next 1, so 0 is a real number and cannot stand for "no
// command". The constant start value is in place before any static object's constructor runs, so
// commands built that early are numbered correctly too.
std::atomic<uint64_t> nextCommandId{0};

// Gives the output set a new empty dictionary in place of the null pointer a fresh
// CommandParameter starts with, so later code has one to write to. It changes the command passed
// in and returns the same object, which lets the makers nest these calls.
CommandFactory::CommandPtr withOutputOptions(CommandFactory::CommandPtr command) {
    command->outputParameter->cmdOption = std::make_shared<pf::Value::Dictionary>();
    return command;
}

// The list is empty rather than null, and CommandParameter keeps the two apart: its description
// shows "0 records" for one and "nil" for the other.
CommandFactory::CommandPtr withOutputList(CommandFactory::CommandPtr command) {
    command->outputParameter->fileInfo = std::make_shared<FileInfoList>();
    return command;
}

// A command whose input names a source in localFileName and a target in remoteFileName.
CommandFactory::CommandPtr fromTo(int64_t type, const std::string& localFile, const std::string& remoteFile) {
    auto command = CommandFactory::initCommand(type);
    command->inputParameter->localFileName = localFile;
    command->inputParameter->remoteFileName = remoteFile;
    return command;
}

// Fills pathName only. The two file name fields stay empty, so code that handles a command has to
// choose the field by the command's type.
CommandFactory::CommandPtr onPath(int64_t type, const std::string& pathName) {
    auto command = CommandFactory::initCommand(type);
    command->inputParameter->pathName = pathName;
    return command;
}

// The text goes into authString whatever it means to the caller: an account for login and password
// change, a token for the two token commands.
CommandFactory::CommandPtr withAccount(int64_t type, const std::string& account) {
    auto command = CommandFactory::initCommand(type);
    command->inputParameter->authString = account;
    return withOutputOptions(command);
}

}  // namespace

uint64_t CommandFactory::getCommandId() { return nextCommandId.fetch_add(1); }

// The makers write through both parameter pointers without checking them, so both sets have to
// exist when this returns. They are new on each call, which keeps one command's input and output
// apart from another's.
CommandFactory::CommandPtr CommandFactory::initCommand(int64_t commandType) {
    auto command = std::make_shared<CloudServiceCommand>();
    command->commandId = getCommandId();
    command->commandType = commandType;
    command->commandErr.reset();
    command->commandRes = 0;
    command->inputParameter = std::make_shared<CommandParameter>();
    command->outputParameter = std::make_shared<CommandParameter>();
    return command;
}

CommandFactory::CommandPtr CommandFactory::makeConnectCommand() { return initCommand(CloudServiceCommand::kConnect); }

CommandFactory::CommandPtr CommandFactory::makeLoginCommand(const std::string& account) {
    return withAccount(CloudServiceCommand::kLogin, account);
}

CommandFactory::CommandPtr CommandFactory::makeLogoutCommand() { return initCommand(CloudServiceCommand::kLogout); }

CommandFactory::CommandPtr CommandFactory::makeLsCommand(const std::string& folderPath) {
    return withOutputList(onPath(CloudServiceCommand::kLs, folderPath));
}

CommandFactory::CommandPtr CommandFactory::makeMakeDirCommand(const std::string& folderPath) {
    return onPath(CloudServiceCommand::kMkdir, folderPath);
}

CommandFactory::CommandPtr CommandFactory::makePutCommand(const std::string& localFile, const std::string& remoteFile,
                                                          Buffer uploadData) {
    auto command = fromTo(CloudServiceCommand::kPut, localFile, remoteFile);
    // Only the pointer moves. If the caller keeps its own pointer to the buffer, later changes to
    // the bytes show in the command as well.
    command->inputParameter->memoryData = std::move(uploadData);
    return command;
}

CommandFactory::CommandPtr CommandFactory::makeGetCommand(const std::string& localFile, const std::string& remoteFile,
                                                          Buffer downloadData) {
    auto command = fromTo(CloudServiceCommand::kGet, localFile, remoteFile);
    // A put carries its buffer in the input set, a get in the output set. The caller and the
    // command hold the same bytes object, so data written through the command reaches the caller's
    // buffer.
    command->outputParameter->memoryData = std::move(downloadData);
    return command;
}

CommandFactory::CommandPtr CommandFactory::makeGetUserListCommand(const std::string& companyId,
                                                                  const std::string& busyoKey, Buffer downloadData) {
    // Each id is one segment, an empty one included: the department never takes the company's place.
    const std::string path = pf::format("/Quorvane/MoxServlet/Manager/Organize/%@/%@",
                                        Path::escapedPathSegment(companyId), Path::escapedPathSegment(busyoKey));
    // The ids "C1" and "D7" give a path ending in "/Organize/C1/D7". The local file name is left
    // empty, so the buffer is the only destination this get names.
    return makeGetCommand({}, path, std::move(downloadData));
}

CommandFactory::CommandPtr CommandFactory::makeRmCommand(const std::string& localFile, const std::string& remoteFile) {
    return fromTo(CloudServiceCommand::kRm, localFile, remoteFile);
}

CommandFactory::CommandPtr CommandFactory::makeCpCommand(const std::string& sourceFile, const std::string& remoteFile,
                                                         CommandOptions optionFlags) {
    auto command = fromTo(CloudServiceCommand::kCp, sourceFile, remoteFile);
    command->inputParameter->cmdOption = std::move(optionFlags);
    return command;
}

CommandFactory::CommandPtr CommandFactory::makeMvCommand(const std::string& sourceFile, const std::string& remoteFile) {
    return fromTo(CloudServiceCommand::kMv, sourceFile, remoteFile);
}

CommandFactory::CommandPtr CommandFactory::makeChmodCommand(const std::string& remoteFile, CommandOptions optionFlags) {
    // There is no source for this type, so localFileName stays empty and the target alone is set.
    auto command = fromTo(CloudServiceCommand::kChmod, {}, remoteFile);
    command->inputParameter->cmdOption = std::move(optionFlags);
    return command;
}

CommandFactory::CommandPtr CommandFactory::makeChangePasswordCommand(const std::string& account) {
    return withAccount(CloudServiceCommand::kChangePassword, account);
}

CommandFactory::CommandPtr CommandFactory::makePublishCommand(const std::string& localFile,
                                                              const std::string& remoteFile) {
    auto command = fromTo(CloudServiceCommand::kPublish, localFile, remoteFile);
    // Unlike a get, a publish takes no buffer from the caller. It makes an empty one, which the
    // caller can reach only through the command's output set.
    command->outputParameter->memoryData = std::make_shared<pf::Bytes>();
    return command;
}

CommandFactory::CommandPtr CommandFactory::makeSearchCommand(const std::string& searchPath) {
    return withOutputList(onPath(CloudServiceCommand::kSearch, searchPath));
}

CommandFactory::CommandPtr CommandFactory::makeNetPrintCommand(const std::string& path,
                                                               const std::optional<std::string>& password,
                                                               const std::optional<std::string>& day) {
    // The command ends up with two separate dictionaries: an empty one in the output set, and the
    // request options built below in the input set.
    auto command = withOutputOptions(onPath(CloudServiceCommand::kNetPrint, path));
    auto options = std::make_shared<pf::Value::Dictionary>();
    // An absent value leaves its key out, while an empty text is stored under the key. With no
    // password and the day "3", the input options hold "day" alone; with neither value the
    // dictionary is empty but not null.
    if (password) (*options)["password"] = *password;
    if (day) (*options)["day"] = *day;
    command->inputParameter->cmdOption = std::move(options);
    return command;
}

CommandFactory::CommandPtr CommandFactory::makeChangeFolderName(const std::string& sourceFolder,
                                                                const std::string& remoteFile) {
    return withOutputOptions(fromTo(CloudServiceCommand::kChangeFolderName, sourceFolder, remoteFile));
}

CommandFactory::CommandPtr CommandFactory::makeupdateFolderTimeStateCommand(const std::string& remoteFile) {
    return withOutputOptions(fromTo(CloudServiceCommand::kUpdateFolderTime, {}, remoteFile));
}

CommandFactory::CommandPtr CommandFactory::makeRegTokenCommand(const std::string& token) {
    return withAccount(CloudServiceCommand::kRegToken, token);
}

CommandFactory::CommandPtr CommandFactory::makeDeleteTokenCommand(const std::string& token) {
    return withAccount(CloudServiceCommand::kDeleteToken, token);
}

}  // namespace qv
