/*
 * Archives an entry's url, date, size and two file names under fixed keys and rebuilds it from
 * them, reading missing texts as empty.
 */
#include "CloudServiceSDK/CloudService/CmdCache.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"

namespace qv {

std::string CmdCache::archiveClassName() const { return std::string(CloudArchive::kCmdCache); }

void CmdCache::encodeFields(pf::Value::Dictionary& fields) const {
    fields["url"] = url;
    if (date) fields["date"] = *date;
    // Stored signed and cast back to unsigned in initWithCoder; the two conversions cancel out.
    fields["size"] = static_cast<int64_t>(size);
    fields["fileName"] = fileName;
    fields["attachFileName"] = attachFileName;
}

std::shared_ptr<CmdCache> CmdCache::initWithCoder(const pf::Value& archived) {
    const auto* fields = CloudArchive::fieldsOf(archived, CloudArchive::kCmdCache);
    if (!fields) return nullptr;
    auto entry = std::make_shared<CmdCache>();
    entry->url = CloudArchive::text(*fields, "url").value_or("");
    // asDate gives null when no date was stored, and the entry's date then stays as constructed.
    if (const auto* stored = CloudArchive::value(*fields, "date").asDate()) entry->date = *stored;
    entry->size = static_cast<uint64_t>(CloudArchive::integer(*fields, "size"));
    entry->fileName = CloudArchive::text(*fields, "fileName").value_or("");
    entry->attachFileName = CloudArchive::text(*fields, "attachFileName").value_or("");
    return entry;
}

}  // namespace qv
