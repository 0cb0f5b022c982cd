#pragma once
// The title shown above a folder list: the key or server path of the folder shown, with the
// root folders, the slide folder and (outside the folder tab) the photo, memo and recorder
// folders replaced by their localised names, the edition's own prefixes in the folder tab,
// the offline folder's name in front of folders shown from the offline store, and the trash
// folder's name. No state; main thread (localised texts, run-time settings).
// The storage facade offers it as its own operation.

#include "platform/foundation/Types.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class TitlePath {
public:
    TitlePath() = delete;

    // Keys of the title input.
    static constexpr std::string_view kUkKey = "uk";
    static constexpr std::string_view kIsOffLineModeKey = "isOffLineMode";

    // Nothing for a missing or empty "uk", and for "/FOLDER" outside the folder tab
    // ("TABID_FOLDER"). prefixDict2 (path prefix to display text) counts in the folder tab only.
    static std::optional<std::string> titlePathFromFileInfo(const pf::StringMap& fileInfo, const std::string& tabID,
                                                            const std::map<std::string, std::string>* prefixDict2);
};

}  // namespace qv
