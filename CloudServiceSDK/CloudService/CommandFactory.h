#pragma once
// Builds a command of each type with a fresh number and the parameters the type needs.
// Numbers are unique within one run of the process only.

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class CommandFactory {
public:
    CommandFactory() = delete;

    using CommandPtr = std::shared_ptr<CloudServiceCommand>;
    using Buffer = std::shared_ptr<pf::Bytes>;

    // The counter's value, then adds 1 (one atomic step).
    static uint64_t getCommandId();
    // A command of the type with a number and empty input and output sets.
    static CommandPtr initCommand(int64_t commandType);

    static CommandPtr makeConnectCommand();
    static CommandPtr makeLoginCommand(const std::string& account);
    static CommandPtr makeLogoutCommand();
    static CommandPtr makeLsCommand(const std::string& folderPath);
    static CommandPtr makeMakeDirCommand(const std::string& folderPath);
    static CommandPtr makePutCommand(const std::string& localFile, const std::string& remoteFile, Buffer uploadData);
    static CommandPtr makeGetCommand(const std::string& localFile, const std::string& remoteFile, Buffer downloadData);
    // The department member list of the organisation service; both keys are escaped as one
    // path segment each.
    static CommandPtr makeGetUserListCommand(const std::string& companyId, const std::string& busyoKey,
                                             Buffer downloadData);
    static CommandPtr makeRmCommand(const std::string& localFile, const std::string& remoteFile);
    // The command shares the caller's option dictionary.
    static CommandPtr makeCpCommand(const std::string& sourceFile, const std::string& remoteFile,
                                    CommandOptions optionFlags);
    static CommandPtr makeMvCommand(const std::string& sourceFile, const std::string& remoteFile);
    static CommandPtr makeChmodCommand(const std::string& remoteFile, CommandOptions optionFlags);
    static CommandPtr makeChangePasswordCommand(const std::string& account);
    static CommandPtr makePublishCommand(const std::string& localFile, const std::string& remoteFile);
    static CommandPtr makeSearchCommand(const std::string& searchPath);
    static CommandPtr makeNetPrintCommand(const std::string& path, const std::optional<std::string>& password,
                                          const std::optional<std::string>& day);
    static CommandPtr makeChangeFolderName(const std::string& sourceFolder, const std::string& remoteFile);
    static CommandPtr makeupdateFolderTimeStateCommand(const std::string& remoteFile);
    static CommandPtr makeRegTokenCommand(const std::string& token);
    static CommandPtr makeDeleteTokenCommand(const std::string& token);
};

}  // namespace qv
