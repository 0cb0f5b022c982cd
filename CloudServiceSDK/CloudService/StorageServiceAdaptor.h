#pragma once
// The base of the objects that turn the command service's operations into server requests:
// one operation per kind of command, each answering a result code. The base answers 1 to
// everything except the two operations every adaptor must provide. One adaptor serves
// several threads: its three fields are read and written whole.

#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class BodySink;
struct ListingDigest;
class ProgressReceiver;
class StorageServiceConfig;

class StorageServiceAdaptor {
public:
    using Buffer = std::shared_ptr<pf::Bytes>;

    explicit StorageServiceAdaptor(std::shared_ptr<StorageServiceConfig> config);
    virtual ~StorageServiceAdaptor();
    StorageServiceAdaptor(const StorageServiceAdaptor&) = delete;
    StorageServiceAdaptor& operator=(const StorageServiceAdaptor&) = delete;

    std::shared_ptr<StorageServiceConfig> config() const { return config_.get(); }
    void setConfig(std::shared_ptr<StorageServiceConfig> config) { config_.set(std::move(config)); }
    std::optional<pf::Error> storageDetailErr() const { return storageDetailErr_.get(); }
    void setStorageDetailErr(std::optional<pf::Error> error) { storageDetailErr_.set(std::move(error)); }
    std::string errResponseString() const { return errResponseString_.get(); }
    void setErrResponseString(std::string text) { errResponseString_.set(std::move(text)); }

    virtual int64_t connect();
    virtual int64_t login(const std::string& account, pf::Value::Dictionary& information,
                          const CommandOptions& inputOption);
    virtual int64_t changePassword(const std::string& account, pf::Value::Dictionary& information,
                                   const CommandOptions& option);
    virtual int64_t change(const std::string& newPath, const std::string& sourceFile,
                           const std::string& applicationType, bool postOrPut, const CommandOptions& option);
    virtual int64_t update(const std::string& path, const std::string& applicationType, bool postOrPut,
                           const CommandOptions& option);
    virtual int64_t cd(const std::string& path);
    // A folder's records; with `digest`, an answer the caller holds (digest->known) is not read.
    int64_t ls(const std::string& folderPath, FileInfoList& fileInfo, const CommandOptions& option) {
        return ls(folderPath, fileInfo, option, nullptr);
    }
    virtual int64_t ls(const std::string& folderPath, FileInfoList& fileInfo, const CommandOptions& option,
                       ListingDigest* digest);
    virtual int64_t search(const std::string& searchPath, FileInfoList& fileInfo, const CommandOptions& option);
    virtual int64_t netPrint(const std::string& path, const std::string& password, const std::string& day,
                             std::string& outputMessage, std::string& outputMessage2);
    virtual int64_t mkdir(const std::string& folderPath);
    virtual int64_t put(const std::string& path, int64_t& uploadedDataLength, int64_t fileTotalLength,
                        const std::string& fileMD5Info, const Buffer& dataMemory, const std::string& applicationType,
                        bool postOrPut, ProgressReceiver* progressDelegate, const CommandOptions& option);
    virtual int64_t get(const std::string& path, const Buffer& dataMemory, const std::string& applicationType,
                        uint64_t startPosition, uint64_t dataLength, ProgressReceiver* progressDelegate,
                        int64_t targetTotalSize, int64_t totalFinishedSize, const CommandOptions& option,
                        std::optional<pf::Date> lastGetDate);
    // The same download, its bytes handed to `sink` as they arrive (a file written in place).
    virtual int64_t getInto(const std::string& path, BodySink& sink, const std::string& applicationType,
                            uint64_t startPosition, uint64_t dataLength, ProgressReceiver* progressDelegate,
                            int64_t targetTotalSize, int64_t totalFinishedSize, const CommandOptions& option,
                            std::optional<pf::Date> lastGetDate);
    virtual int64_t logout();
    virtual int64_t rm(const std::string& path, const std::string& applicationType, const CommandOptions& option);
    virtual int64_t cp(const std::string& destination, const std::string& sourceFile,
                       const std::string& applicationType, bool postOrPut, int64_t accessFlag,
                       const CommandOptions& option);
    virtual int64_t cp(const std::string& destination, const std::string& sourceFile,
                       const std::string& applicationType, bool postOrPut, int64_t accessFlag, bool overwriteFlag,
                       const CommandOptions& option);
    virtual int64_t chmod(const std::string& path, const std::string& applicationType, bool postOrPut,
                          int64_t accessFlag);
    virtual int64_t mv(const std::string& destination, const std::string& sourceFile,
                       const std::string& applicationType, bool postOrPut);
    virtual int64_t relogin();
    virtual int64_t getCurrentPutStatus(const std::string& path, int64_t fileTotalLength,
                                        const std::string& fileMD5Info, const std::string& applicationType,
                                        bool postOrPut, int64_t& uploadedDataSize, const CommandOptions& option);
    // Whether uploads of that kind send the content's digest (`fileMD5Info` of put and
    // getCurrentPutStatus); an upload from memory computes it only then and passes it empty
    // otherwise. Every kind does unless the adaptor says otherwise.
    virtual bool sendsContentDigest(const std::string& applicationType) const;
    // Every adaptor provides these two.
    virtual int64_t mv(const std::string& destination, const std::string& sourceFile,
                       const std::string& applicationType, bool postOrPut, const CommandOptions& option) = 0;
    virtual int64_t login(const std::string& account) = 0;
    virtual int64_t publish(const std::string& path, const std::string& applicationType, const CommandOptions& option,
                            const Buffer& resData);
    virtual int64_t regist(const std::string& token, const CommandOptions& inputOption);
    virtual int64_t unregist(const std::optional<std::string>& token, const CommandOptions& inputOption);

private:
    AtomicField<std::shared_ptr<StorageServiceConfig>> config_;
    AtomicField<std::optional<pf::Error>> storageDetailErr_;
    AtomicField<std::string> errResponseString_;
};

}  // namespace qv
