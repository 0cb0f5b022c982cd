#pragma once
// The record families of the storage server, served apart from the file store: the
// schedule ("/SCHEDULE"), the phone book and its groups ("/PHONEBOOK", "/PHONEBOOKGROUP"),
// calls ("/CALLOUT", "/CALLIN", "GET /LOG/CALL") and the offline read log ("/OFFLINE_LOG").
// Records are kept in memory, per user (contacts and groups per company). Thread-safe.

#include <string>

#include "server/CallRecords.h"
#include "server/OfflineLogIntake.h"
#include "server/PhoneBookRecords.h"
#include "server/ScheduleRecords.h"

namespace qvserver {

class RecordServices {
public:
    explicit RecordServices(ServiceContext& context)
        : schedule_(context),
          contacts_(context, PhoneBookRecords::contacts()),
          groups_(context, PhoneBookRecords::groups(), &contacts_),
          calls_(context),
          offlineLog_(context) {}

    // False when the request is of none of these families.
    bool handle(const HttpRequest& request, const WirePaths& paths, HttpResponse& response) {
        const std::string path = request.decodedPath();
        return schedule_.handle(request, path, paths, response) || contacts_.handle(request, path, paths, response) ||
               groups_.handle(request, path, paths, response) || calls_.handle(request, path, paths, response) ||
               offlineLog_.handle(request, path, paths, response);
    }

    [[nodiscard]] const OfflineLogIntake& offlineLog() const { return offlineLog_; }
    // Demo data and tests put records straight in.
    [[nodiscard]] PhoneBookRecords& contacts() { return contacts_; }
    [[nodiscard]] PhoneBookRecords& groups() { return groups_; }
    [[nodiscard]] CallRecords& calls() { return calls_; }
    [[nodiscard]] ScheduleRecords& schedule() { return schedule_; }

private:
    ScheduleRecords schedule_;
    PhoneBookRecords contacts_;
    PhoneBookRecords groups_;
    CallRecords calls_;
    OfflineLogIntake offlineLog_;
};

}  // namespace qvserver
