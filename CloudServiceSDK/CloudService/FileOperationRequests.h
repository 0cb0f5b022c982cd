#pragma once
// The storage requests that change the tree without moving file content: copy, move,
// folder rename, date update, permission change and delete. Each is one synchronous request
// whose outcome is a result code; only a 2xx answer is a success, and a 409 is read by the
// kind of operation (a delete or permission change refused with an unknown code gives 5).

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <string>

namespace qv {

class RestStorageServiceAdaptor;

class FileOperationRequests {
public:
    explicit FileOperationRequests(RestStorageServiceAdaptor& adaptor) : adaptor_(adaptor) {}

    [[nodiscard]] int64_t cp(const std::string& destination, const std::string& source,
                             const std::string& applicationType, int64_t accessFlag, bool overwrite,
                             const CommandOptions& option);
    [[nodiscard]] int64_t mv(const std::string& destination, const std::string& source,
                             const std::string& applicationType, const CommandOptions& option);
    [[nodiscard]] int64_t change(const std::string& newPath, const std::string& oldPath,
                                 const std::string& applicationType, const CommandOptions& option);
    [[nodiscard]] int64_t update(const std::string& path, const std::string& applicationType,
                                 const CommandOptions& option);
    [[nodiscard]] int64_t chmod(const std::string& path, const std::string& applicationType, int64_t accessFlag);
    [[nodiscard]] int64_t rm(const std::string& path, const std::string& applicationType, const CommandOptions& option);

private:
    RestStorageServiceAdaptor& adaptor_;
};

}  // namespace qv
