#pragma once
// What the record families shared by range have in common (contacts, groups, schedule events):
// who sees a record, the children only the server writes, and what a user who is not the
// owner may not change. A record's "shareRange": 0 its owner only; 1 the members of the share
// folders named by its targets; 2 everyone in the company. Stateless; any thread.

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "server/RecordShelf.h"
#include "server/ServiceContext.h"
#include "server/WirePaths.h"

namespace qvserver {

class SharedRecords {
public:
    static constexpr int kRangeOwner = 0;
    static constexpr int kRangeFolder = 1;
    static constexpr int kRangeCompany = 2;

    // Share folder id → its name, and whether the caller is a member.
    struct Department {
        std::string name;
        bool member = false;
    };
    using Departments = std::map<std::string, Department>;
    using TargetNames = std::span<const std::string_view>;

    // The caller company's share folders.
    [[nodiscard]] static Departments departments(const ServiceContext& context, const WirePaths& paths);
    // A number child's value; 0 for none or no number.
    [[nodiscard]] static int numberOf(const RecordXml::Children& children, std::string_view name);
    // The caller's own records, and others' by their range (range 1: a member of a folder of
    // one of the targets named).
    [[nodiscard]] static bool visible(const RecordShelf::Record& record, const WirePaths& paths, const Departments& known,
                                      TargetNames targets);
    // The children the client sent, without those the server writes itself.
    [[nodiscard]] static RecordXml::Children withoutServerChildren(RecordXml::Children children);
    // Whether the sent children change the range, a target or "editpermission".
    [[nodiscard]] static bool changesOwnerFields(const RecordXml::Children& stored, const RecordXml::Children& sent,
                                                 TargetNames targets);
    // "isowner", "owner", "ownername", "author", "authorname" and, for range 1,
    // "sharerangedetail" (the names of the targets' folders, joined by ",").
    [[nodiscard]] static std::string serverChildren(const ServiceContext& context, const RecordShelf::Record& record,
                                                    const WirePaths& paths, const Departments& known,
                                                    TargetNames targets);
};

}  // namespace qvserver
