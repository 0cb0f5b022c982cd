#pragma once
// One entry of the download history: the server path a download asked for, the date sent
// back as "If-Modified-Since", and where the answer lies on the device (the archived
// download command, and for a file download the file moved into the cache folder).
//
// Archived as "CmdCache" with the keys "url", "date", "size", "fileName", "attachFileName";
// the in-use mark is not archived. Fields are guarded by the owning HistoryBuffer's lock.

#include "platform/foundation/Date.h"
#include "platform/foundation/KeyedArchive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class CmdCache : public pf::Archivable {
public:
    bool isUsing = false;  // not archived
    std::string url;
    std::optional<pf::Date> date;
    uint64_t size = 0;
    std::string fileName;        // the archived download command
    std::string attachFileName;  // the moved file; empty for an in-memory download

    std::string archiveClassName() const override;
    void encodeFields(pf::Value::Dictionary& fields) const override;
    // nullptr for a value that is not an archived entry.
    static std::shared_ptr<CmdCache> initWithCoder(const pf::Value& archived);
};

}  // namespace qv
