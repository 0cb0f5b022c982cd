#pragma once
// A favourite shortcut: where it points and what it points to. Only the fields other parts
// read are here; reading a ".fvrt" file into one belongs to the favourites.

#include <cstdint>
#include <string>

namespace qv {

struct FvrtFileInfo {
    std::string linkFullPath;  // the server path the shortcut points to
    std::string uk;            // the key of its target
    std::string linkOwner;     // the owner stored in the shortcut
    int64_t linkType = 0;      // 0 online folder, 1 online file, 2 offline folder, 3 offline file
};

}  // namespace qv
