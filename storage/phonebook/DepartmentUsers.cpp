/*
 * Fetches a department's users from the server and compares or joins lists of them. The answer
 * carries users and memberships as separate elements; readAnswer joins the two by user id into one
 * list in membership order. It takes plain text and a namespace, so it works without the network.
 * Lists share their records, so a change to one user shows in every row that holds it.
 */
#include "storage/phonebook/DepartmentUsers.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/facade/XmlAnswerReader.h"

#include <iostream>
#include <unordered_map>

namespace qv {

namespace {

// The records of every element of that name, at most kMaxElements; true when some were dropped.
bool readRecords(const XmlDocument& answer, std::string_view name, const std::string& namespaceUri,
                 DepartmentUsers::Users& records) {
    bool dropped = false;
    (void)XmlAnswerReader::readNodes(answer, name, namespaceUri, [&](XmlElement& node) {
        // The limit applies to one element name at a time, so users and memberships can each reach
        // it. Elements past it are still visited, but no record is made for them.
        if (records.size() >= DepartmentUsers::kMaxElements) {
            dropped = true;
            return;
        }
        auto record = std::make_shared<CompanionInfo>();
        record->xmlElement2Entity(&node);
        records.push_back(std::move(record));
    });
    return dropped;
}

}  // namespace

std::optional<DepartmentUsers::Users> DepartmentUsers::fetchDepartmentUsers(const std::string& companyId,
                                                                            const std::string& departmentKey) {
    auto buffer = std::make_shared<pf::Bytes>();
    const auto command = CommandFactory::makeGetUserListCommand(companyId, departmentKey, buffer);
    command->applicationType = "folder";
    StorageServiceLogic::runCommand(command, StorageServiceLogic::kRunNow);
    // Read straight after the call, so the command must have finished by the time runCommand
    // returns.
    const int64_t result = command->commandRes;
    if (result == ResultCode::kNoNetwork || result == ResultCode::kCancelled || result == ResultCode::kNotFound) {
        return std::nullopt;
    }
    // Any other failure leaves the buffer empty, which is no XML.
    const std::string_view body(reinterpret_cast<const char*>(buffer->data()), buffer->size());
    return readAnswer(body, StorageServiceLogic::serverNamespace());
}

std::optional<DepartmentUsers::Users> DepartmentUsers::readAnswer(std::string_view body, const std::string& namespaceUri) {
    const auto answer = XmlAnswerReader::parse(body);
    if (!answer) return std::nullopt;
    Users users;
    Users memberships;
    const bool droppedUsers = readRecords(*answer, "ResultInfo", namespaceUri, users);
    const bool droppedMemberships = readRecords(*answer, "ResultGroupInfo", namespaceUri, memberships);
    // The keys are views into the ids held by the records in users, so those records and their ids
    // must stay unchanged while the map is in use.
    std::unordered_map<std::string_view, std::vector<size_t>> usersById;
    for (size_t i = 0; i < users.size(); ++i) usersById[*users[i]->user_id].push_back(i);
    // Users sharing an id, each met by many memberships, could ask for millions of rows: the
    // list stops at the limit too.
    Users result;
    bool droppedRows = false;
    for (const auto& membership : memberships) {
        const std::string_view id = *membership->user_id;
        // The user id is the part before the first '|': "u7|d3" looks up "u7". Without a '|' the
        // whole id is used.
        const auto found = usersById.find(id.substr(0, id.find('|')));
        if (found == usersById.end()) continue;
        for (const size_t index : found->second) {
            if (result.size() >= kMaxElements) {
                droppedRows = true;
                // Leaves the inner loop only; later memberships that match stop here at once, so
                // the result never passes the limit.
                break;
            }
            // A user with two memberships appears twice, as the same shared record; a user with
            // none does not appear.
            result.push_back(users[index]);
        }
    }
    if (droppedUsers || droppedMemberships || droppedRows) {
        std::clog << "department users: the answer holds more than " << kMaxElements
                  << " users, memberships or rows; the rest were left out\n";
    }
    return result;
}

// A null entry or a missing name still keeps its comma: "A", null and "C" give "A,,C".
std::string DepartmentUsers::joinCompanionNames(const Users& users) {
    std::string names;
    for (size_t i = 0; i < users.size(); ++i) {
        if (i > 0) names += ',';
        if (users[i]) names += users[i]->user_nm.value_or(std::string());
    }
    return names;
}

// Order counts: the same users in another order are not equal.
bool DepartmentUsers::sameCompanionArrays(const Users& first, const Users& second) {
    if (first.size() != second.size()) return false;
    for (size_t i = 0; i < first.size(); ++i) {
        if (!first[i] || !second[i]) {
            // At least one side is null here, so the pointers are equal only when both are.
            if (first[i] != second[i]) return false;
            continue;
        }
        if (!first[i]->isEqualToCompanionInfo(*second[i])) return false;
    }
    return true;
}

}  // namespace qv
