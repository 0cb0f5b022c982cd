#pragma once
// One parameter set of a command: the input the caller gives or the output the service
// hands back. Copies share the byte buffer, the record list and the option dictionary.

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class fileInformation;

using CommandOptions = std::shared_ptr<pf::Value::Dictionary>;
using FileInfoList = std::vector<std::shared_ptr<fileInformation>>;

// The text option under the key ("" for no options or no such key; numbers as decimal text).
std::string optionText(const CommandOptions& options, const std::string& key);

class CommandParameter : public pf::Archivable {
public:
    std::string authString;
    std::string pathName;
    std::string localFileName;
    std::string remoteFileName;
    std::shared_ptr<pf::Bytes> memoryData;
    std::shared_ptr<FileInfoList> fileInfo;
    std::string displayName;
    CommandOptions cmdOption;
    // A listing's answer by its digest (ListingDigest), in this process only, never archived:
    // on input the digest of the answer whose records the caller holds; on output the digest
    // of the answer received, and whether it was that one (then no records were read).
    std::string answerDigest;
    bool answerUnchanged = false;

    // localFileName rebased on the current temporary folder.
    std::string realLocalFileName() const;
    // The text option under the key ("" when absent; numbers as decimal text).
    std::string optionText(const std::string& key) const;

    std::shared_ptr<CommandParameter> copy() const;
    std::string description() const;

    std::string archiveClassName() const override;
    void encodeFields(pf::Value::Dictionary& fields) const override;
    // nullptr for a value that is not an archived parameter set.
    static std::shared_ptr<CommandParameter> initWithCoder(const pf::Value& archived);
    // The bytes an archived parameter holds, moved out of it (it is left without them); null
    // when it holds none.
    static std::shared_ptr<pf::Bytes> takeMemoryData(pf::Value& archived);
};

}  // namespace qv
