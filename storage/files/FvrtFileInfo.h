#pragma once
// A favourite shortcut: where it points and what it points to, read from and written to a
// ".fvrt" file.
//
// File: one "FavoriteInfo" element (the root's name is not checked) whose children are read
// by name, in any order: "linkType" (its leading integer), "linkFullPath" (text, usually in a
// CDATA section), "resourceUrl" (the target's key) and "owner" (the maker's user id); other
// children are ignored. The content is outside input: it is parsed without network, DTD or
// entities, and one over 64 KiB, or not XML, gives a record with empty fields.
//
// Written as one line without white space between elements: the declaration (version "1.0",
// encoding "UTF-8"), then "FavoriteInfo" holding "linkType", "linkFullPath" (in CDATA, not
// escaped; a "]]>" inside it splits the section in two so that it reads back whole), "owner"
// and, for file targets only, "resourceUrl"; the texts of the last two escape "&", "<", ">".

#include "platform/foundation/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

struct FvrtFileInfo {
    static constexpr size_t kMaximumFileBytes = 64 * 1024;
    static constexpr int64_t kServerFolder = 0;
    static constexpr int64_t kServerFile = 1;
    static constexpr int64_t kOfflineFolder = 2;
    static constexpr int64_t kOfflineFile = 3;

    std::string linkFullPath;  // the server path the shortcut points to
    std::string uk;            // the key of its target
    std::string linkOwner;     // the owner stored in the shortcut
    int64_t linkType = 0;      // 0 online folder, 1 online file, 2 offline folder, 3 offline file

    // Nothing for no data; otherwise the record the bytes hold (empty fields when they hold none).
    static std::shared_ptr<FvrtFileInfo> createFileInfoFromNSData(const std::optional<pf::Bytes>& data);

    // createXMLDataFromSelf2 — the file's bytes; the owner is always the signed-in user, not linkOwner.
    pf::Bytes createXMLDataFromSelf2() const;
    // The file's bytes with the owner given.
    pf::Bytes xmlDataWithOwner(const std::string& owner) const;
    // A target of the offline store (2, 3) rather than the server.
    bool isOfflineLink() const { return linkType == kOfflineFolder || linkType == kOfflineFile; }
    bool isFileLink() const { return linkType == kServerFile || linkType == kOfflineFile; }
};

}  // namespace qv
