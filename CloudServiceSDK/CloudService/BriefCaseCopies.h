#pragma once
// Where the copy of a briefcase file lies in the offline store: "/BRIEFCASE/" followed by the
// file's key without its "/FILE/" or "/SHAREFILE/" ("/FILE/<id>/<name>" → "/BRIEFCASE/<id>/
// <name>"), its folders made when written; a key of another form by its last component. A
// reader that finds nothing there tries "/BRIEFCASE/" + the key's last component, where
// copies of one-component keys have always lain. Every reader of briefcase copies (the
// offline copy readers of CloudServiceCommand, the briefcase list and listings) goes through
// here. Paths come from Path::getOffLineLocalPath: a key it refuses has no copy. No state; any
// thread.

#include <optional>
#include <string>

namespace qv {

class BriefCaseCopies {
public:
    BriefCaseCopies() = delete;

    // Where a copy of the key is written.
    static std::optional<std::string> copyPath(const std::string& key);
    // The copy of the key that is on the device; nothing when none is.
    static std::optional<std::string> existingCopy(const std::string& key);
    // Where a reader looks: the copy on the device, else where it would be written.
    static std::optional<std::string> readPath(const std::string& key);
};

}  // namespace qv
