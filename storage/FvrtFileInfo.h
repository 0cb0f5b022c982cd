#pragma once
// A favourite shortcut: where it points and what it points to, read from a ".fvrt" file
// (writing one belongs to the favourites).
//
// File: one "FavoriteInfo" element (the root's name is not checked) whose children are read
// by name, in any order: "linkType" (its leading integer), "linkFullPath" (text, usually in a
// CDATA section), "resourceUrl" (the target's key) and "owner" (the maker's user id); other
// children are ignored. The content is outside input: it is parsed without network, DTD or
// entities, and one over 64 KiB, or not XML, gives a record with empty fields.

#include "platform/foundation/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

struct FvrtFileInfo {
    static constexpr size_t kMaximumFileBytes = 64 * 1024;

    std::string linkFullPath;  // the server path the shortcut points to
    std::string uk;            // the key of its target
    std::string linkOwner;     // the owner stored in the shortcut
    int64_t linkType = 0;      // 0 online folder, 1 online file, 2 offline folder, 3 offline file

    // Nothing for no data; otherwise the record the bytes hold (empty fields when they hold none).
    static std::shared_ptr<FvrtFileInfo> createFileInfoFromNSData(const std::optional<pf::Bytes>& data);
};

}  // namespace qv
