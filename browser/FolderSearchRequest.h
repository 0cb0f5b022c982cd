#pragma once
// The request part of a folder screen's search: the typed keyword escaped as one query value
// (only A–Z, a–z, 0–9 and "-._~" stay; every other byte, "%" included, becomes %XX), so that
// nothing typed can end the value or add a parameter, and the search below the folder's
// server path with the alerts of its refusals. The facade sends the escaped keyword as it
// is. Main thread (it waits for the answer and shows alerts).

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class FolderSearchRequest {
public:
    FolderSearchRequest() = delete;

    // Results of the search that the screen tells the user about itself.
    static constexpr int64_t kBadRequest = 26;
    static constexpr int64_t kSearchRefused = 27;

    // "a b&c" → "a%20b%26c"; "a%20b" → "a%2520b".
    static std::string escapedKeyword(std::string_view typed);
    // Searches below the folder (its server path, as listed) by file name or by owner; hits
    // replace `hits` on success. 26 and 27 show their alerts; the facade shows the network
    // alert; other failures are silent.
    [[nodiscard]] static int64_t search(const std::string& folderPath, std::string_view typedKeyword, bool byFileName,
                                        FileInfoList& hits);
};

}  // namespace qv
