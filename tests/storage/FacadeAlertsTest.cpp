/*
 * Passes result codes together with per-operation tables to alertFor and compares the whole
 * optional alert. A table carries its own rows by code, an alert for failures that have no row,
 * and a message name. Codes such as 3 and 9 have shared alerts, which apply when the table has no
 * row for them.
 */
#include "storage/facade/FacadeAlerts.h"

#include <gtest/gtest.h>

#include <optional>

namespace qv {
namespace {

using Alert = FacadeAlerts::Alert;

TEST(FacadeAlerts, SharedRowsAndWhatAnOperationChanges) {
    const FacadeAlerts::Table listing{{}, std::nullopt, "get_folder_failed"};
    // A table's own row comes before the shared one: nullopt silences 9 instead of giving
    // file_not_exist, 22 gets its own alert, and 3 still gives the shared network alert.
    const FacadeAlerts::Table silentNotFound{{{9, std::nullopt}, {22, Alert{"message_sharefolder_gone", {}}}},
                                             std::nullopt, "delete_file_failed"};
    // An alert in the second field displaces the warning built from the third, so result 2 shows
    // "server says no" and the message name goes unused.
    const FacadeAlerts::Table ownFailure{{}, Alert{"word_netprint_result", "server says no", true}, "ignored"};
    const FacadeAlerts::Table noFailureAlert{};
    struct Case {
        int64_t result;
        const FacadeAlerts::Table* table;
        std::optional<Alert> alert;
    };
    const Case cases[] = {
        {1, &listing, std::nullopt},
        {4, &listing, std::nullopt},
        {3, &listing, Alert{"Network Error", "Can't connect to network."}},
        {9, &listing, Alert{"alert", "file_not_exist"}},
        {14, &listing, Alert{"message_upload_failed_name_may_be_changed", {}}},
        {23, &listing, Alert{"FileCopySourceErrorMessage", {}}},
        {24, &listing, Alert{"FileCopyDestErrorMessage", {}}},
        {26, &listing, Alert{"message_error_bad_requst_400", {}}},
        {27, &listing, Alert{"message_network_error_ex_css", {}}},
        {2, &listing, Alert{"warning", "get_folder_failed"}},
        {19, &listing, Alert{"warning", "get_folder_failed"}},
        {9, &silentNotFound, std::nullopt},
        {22, &silentNotFound, Alert{"message_sharefolder_gone", {}}},
        {3, &silentNotFound, Alert{"Network Error", "Can't connect to network."}},
        {2, &ownFailure, Alert{"word_netprint_result", "server says no", true}},
        {3, &ownFailure, Alert{"Network Error", "Can't connect to network."}},
        {2, &noFailureAlert, std::nullopt},
        {25, &noFailureAlert, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FacadeAlerts::alertFor(c.result, *c.table), c.alert) << c.result;
}

}  // namespace
}  // namespace qv
