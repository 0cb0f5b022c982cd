#pragma once
// The users of one department (a share folder of the company), from the organisation service:
// GET "/Quorvane/MoxServlet/Manager/Organize/<company id>/<folder id>" (each an escaped path
// segment; the transport adds the department-list credential, which is never logged). The
// answer's "ResultInfo" elements are the users ("user_id", "user_nm", "user_key"); its
// "ResultGroupInfo" elements the memberships, in the department's order, whose "user_id" may
// carry a suffix after "|" (an editor's "id|editor"). The result holds, for each membership in
// order, the users of that id in the answer's order (a user listed twice shows twice; a user
// without a membership, none), joined through an index by id. At most kMaxElements users and as
// many memberships are read, and at most kMaxElements rows made of them; the rest are dropped
// and noted once on the diagnostics stream.
//
// No alert: the request goes to the command service directly, not through the facade's alerts.
// Synchronous; on the main thread the wait turns the main loop in slices. Any thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CompanionInfo;

class DepartmentUsers {
public:
    DepartmentUsers() = delete;

    using Users = std::vector<std::shared_ptr<CompanionInfo>>;
    static constexpr size_t kMaxElements = 20000;

    // fetchDepartmentUsers: nothing for results 3, 4 and 9, any other failure, and an answer
    // that is not XML; an empty list for an answer with neither element.
    static std::optional<Users> fetchDepartmentUsers(const std::string& companyId, const std::string& departmentKey);
    // The reading of an answer, its elements in that namespace; nothing when it is not XML.
    static std::optional<Users> readAnswer(std::string_view body, const std::string& namespaceUri);

    // The names as the event screens show them: "A,B,C" (no blanks, commas in names kept);
    // "" for none.
    static std::string joinCompanionNames(const Users& users);
    // Same users in the same order (isEqualToCompanionInfo pair by pair); a null entry equals
    // only a null entry.
    static bool sameCompanionArrays(const Users& first, const Users& second);
};

}  // namespace qv
