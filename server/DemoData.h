#pragma once
// The built-in demo company's files: folders, documents with page images and thumbnails,
// photos (and "Pictures", 30 small ones of distinct sizes and dates), a memo, the first user's
// binder "Ideas" (one memo of the month the data was added), files in the
// shared folders. Put into a data folder once: a file there
// ("demo-data-added") records that, and later calls change nothing.

#include <string>

#include "server/ObjectStore.h"
#include "server/ServerConfig.h"

namespace qvserver {
class ActivityLog;
class RecordServices;
}

namespace qvserver {

class DemoData {
public:
    static constexpr const char* kMarkerName = "demo-data-added";

    static void populate(ObjectStore& store, const ServerConfig& config);
    // The records kept in memory, added at every start: in the first company, as its first
    // user sees them, contacts "山田 太郎" (03-1111-2222, the whole company), "Tanaka" (no
    // number, the second user's, the whole company, not editable by others) and "鈴木" (the
    // first share folder), the group "Sales" of the first share folder, and two calls of the
    // first user: one in from 山田 太郎, one out to Tanaka at 03-2222-3333.
    static void addRecords(RecordServices& records, ObjectStore& store, const ServerConfig& config);
    // The start day's activity of the first company's first user, added at every start: the
    // first share folder's "Handbook.pdf" uploaded by its first other member, the contact
    // "山田 太郎" and the group "Sales" added, and the outgoing call to Tanaka.
    static void addLogEntries(ActivityLog& log, ObjectStore& store, const ServerConfig& config);
    // A plain RGB picture as PNG bytes: a light page with a coloured band, for page images
    // and thumbnails.
    [[nodiscard]] static std::string pagePicture(int width, int height, unsigned colour);
};

}  // namespace qvserver
