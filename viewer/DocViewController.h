#pragma once
// The document web viewer: the file just downloaded shown as a web page; with the eHTML flag
// an eHTML form document is unpacked first.
// Not built yet: a placeholder screen titled with its name that shows what it was opened
// with. Main thread only.

#include "screens/PlaceholderScreen.h"

#include <optional>
#include <string>

namespace qv {

class DocViewController : public PlaceholderScreen {
public:
    struct Opening {
        std::string displayName;
        std::optional<std::string> fileuk;
        std::optional<std::string> filetimestamp;
        bool isEHTML = false;
        bool isReadOnly = false;
        bool isOffline = false;
    };

    // initWithDisplayName:fileuk:filetimestamp:isEHTML:isReadOnly:isOffline:
    explicit DocViewController(Opening opening);

    const Opening& opening() const { return opening_; }

private:
    Opening opening_;
};

}  // namespace qv
