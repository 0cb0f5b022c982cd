/*
 * Decides who may see a shared record and builds the fields that describe its owner, author and
 * folders. departments() comes first: its map of share folder ids tells visible() where the caller
 * is a member and gives serverChildren() the folder names. Ranges and permissions are read through
 * numberOf, so odd texts are judged alike everywhere.
 */
#include "server/SharedRecords.h"

#include <array>
#include <charconv>

#include "server/WireText.h"

namespace qvserver {

namespace {

// The children the server writes itself; a client's own are never stored.
constexpr std::array<std::string_view, 7> kServerChildren = {"isowner", "owner",  "ownername", "author",
                                                              "authorname", "sharerangedetail", "keyid"};

// Only the text is escaped; the name goes into the tags as it is and must be a valid element name.
std::string field(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + wire::xmlEscape(text) + "</" + name + ">";
}

std::string userName(const ServiceContext& context, const WirePaths& paths, const std::string& userId) {
    const auto user = context.accounts.user(paths.caller().companyId, userId);
    // A user the company does not know is shown by the id, so the name field is still filled.
    return user ? user->name : userId;
}

}  // namespace

SharedRecords::Departments SharedRecords::departments(const ServiceContext& context, const WirePaths& paths) {
    Departments known;
    const Company* company = context.config.companyById(paths.caller().companyId);
    if (company == nullptr) return known;
    for (const auto& folder : company->shareFolders) {
        const StoredObject root = WirePaths::shareRootOf(context.store, company->id, folder);
        // Every configured folder enters as a non-member first; the loop over the caller's own
        // roots then raises the flag.
        known[root.id] = {folder.name, false};
    }
    for (const auto& root : paths.shareRoots()) known[root.id].member = true;
    return known;
}

// from_chars does not skip blanks, hence the search for the start. It leaves the value at 0 when
// no number fits, and stops at the first other character: " 2x" gives 2, "abc" gives 0.
int SharedRecords::numberOf(const RecordXml::Children& children, std::string_view name) {
    const std::string text = RecordXml::textOf(children, name);
    size_t start = text.find_first_not_of(" \t");
    int value = 0;
    if (start == std::string::npos) return 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

// The owner sees the record whatever its range. For others, a missing or unknown range hides it,
// as range 0 does.
bool SharedRecords::visible(const RecordShelf::Record& record, const WirePaths& paths, const Departments& known,
                            TargetNames targets) {
    if (record.owner == paths.caller().user.id) return true;
    switch (numberOf(record.children, "shareRange")) {
        case kRangeCompany:
            return true;
        case kRangeFolder:
            // Membership in one of the target folders is enough; targets that name no known folder
            // are passed over.
            for (std::string_view target : targets) {
                const auto folder = known.find(RecordXml::textOf(record.children, target));
                if (folder != known.end() && folder->second.member) return true;
            }
            return false;
        default:
            return false;
    }
}

RecordXml::Children SharedRecords::withoutServerChildren(RecordXml::Children children) {
    std::erase_if(children, [](const RecordXml::Child& child) {
        for (std::string_view name : kServerChildren) {
            if (child.name == name) return true;
        }
        return false;
    });
    return children;
}

// Ranges compare as numbers, so a missing "shareRange" equals "0". Targets compare as text:
// leaving out a target that is stored as non-empty counts as a change.
bool SharedRecords::changesOwnerFields(const RecordXml::Children& stored, const RecordXml::Children& sent,
                                       TargetNames targets) {
    if (numberOf(stored, "shareRange") != numberOf(sent, "shareRange")) return true;
    if (numberOf(stored, "editpermission") != numberOf(sent, "editpermission")) return true;
    for (std::string_view target : targets) {
        if (RecordXml::textOf(stored, target) != RecordXml::textOf(sent, target)) return true;
    }
    return false;
}

std::string SharedRecords::serverChildren(const ServiceContext& context, const RecordShelf::Record& record,
                                          const WirePaths& paths, const Departments& known, TargetNames targets) {
    std::string server = field("isowner", record.owner == paths.caller().user.id ? "1" : "0") +
                         field("owner", record.owner) + field("ownername", userName(context, paths, record.owner)) +
                         field("author", record.author) + field("authorname", userName(context, paths, record.author));
    if (numberOf(record.children, "shareRange") != kRangeFolder) return server;
    std::string names;
    for (std::string_view target : targets) {
        const auto folder = known.find(RecordXml::textOf(record.children, target));
        // A target without a known folder adds neither a name nor a comma. With no match at all,
        // "sharerangedetail" is still written, but empty.
        if (folder == known.end()) continue;
        if (!names.empty()) names += ",";
        names += folder->second.name;
    }
    return server + field("sharerangedetail", names);
}

}  // namespace qvserver
