// The values read back from files the application keeps on the device (their property-list
// syntax has targets of its own): the offline read log, the offline command store's map and
// the kept notes. The first byte picks the file. Any contents give values within the file's
// limits — at most 1,500 log entries; map entries with a key and a name the store makes
// itself, never a path that leaves the command folder — or none, never a crash; what was read
// written out again reads back to the same values.

#include "fuzz/FuzzInput.h"
#include "offline/OffLineLog.h"
#include "platform/foundation/PropertyList.h"
#include "storage/offline/OffLineCMDConfig.h"
#include "viewer/annotation/AnnotationNotesStore.h"

namespace {

std::optional<pf::Value> writtenAndRead(const pf::Value& value) {
    const auto contents = pf::PropertyList::serialize(value, pf::PropertyList::Format::Xml);
    qvfuzz::require(contents.has_value(), "what was read can be written");
    return pf::PropertyList::parse(*contents);
}

void offlineLog(const pf::Value& stored) {
    const auto entries = qv::OffLineLog::entriesOfFile(stored);
    qvfuzz::require(entries.size() <= qv::OffLineLog::kMaxEntries, "at most the log's capacity");
    const auto contents = qv::OffLineLog::fileContents(entries);
    qvfuzz::require(contents.has_value(), "read entries can be written");
    const auto again = pf::PropertyList::parse(*contents);
    qvfuzz::require(again && qv::OffLineLog::entriesOfFile(*again) == entries, "written entries read back");
}

void commandMap(const pf::Value& stored) {
    const auto map = qv::OffLineCMDConfig::mapOfFile(stored);
    for (const auto& [key, name] : map) {
        qvfuzz::require(!key.empty(), "every entry has a key");
        qvfuzz::require(qv::OffLineCMDConfig::isStoredName(name), "every name is one the store makes");
        qvfuzz::require(name.find("..") == std::string::npos && name.rfind('/') == name.find('/', 1),
                        "a name stays in the command folder");
    }
    const auto again = writtenAndRead(qv::OffLineCMDConfig::fileValue(map));
    qvfuzz::require(again && qv::OffLineCMDConfig::mapOfFile(*again) == map, "a written map reads back");
}

void keptNotes(const pf::Value& stored) {
    const auto kept = qv::AnnotationNotesStore::keptNotesOf(stored);
    if (!kept) return;
    const auto again = writtenAndRead(qv::AnnotationNotesStore::fileValue(kept->uk, kept->notes));
    const auto reread = again ? qv::AnnotationNotesStore::keptNotesOf(*again) : std::nullopt;
    qvfuzz::require(reread && reread->uk == kept->uk && reread->notes == kept->notes, "written notes read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto stored = pf::PropertyList::parse(qvfuzz::bytesOf(data + 1, size - 1));
    if (!stored) return 0;
    switch (data[0] % 3) {
        case 0: offlineLog(*stored); break;
        case 1: commandMap(*stored); break;
        default: keptNotes(*stored); break;
    }
    return 0;
}
