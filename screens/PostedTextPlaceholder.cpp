/*
 * Stores the values the editor was opened on and passes them to the base placeholder as its detail
 * lines.
 */
#include "screens/PostedTextPlaceholder.h"

namespace qv {

void PostedTextPlaceholder::initViewData(std::optional<std::string> uk, std::string displayName,
                                         std::optional<std::string> timestamp) {
    uk_ = std::move(uk);
    displayName_ = std::move(displayName);
    timestamp_ = std::move(timestamp);
    // A missing key or time stamp becomes an empty line.
    setDetailLines({displayName_, uk_.value_or(""), timestamp_.value_or("")});
}

}  // namespace qv
