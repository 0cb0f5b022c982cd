/*
 * Passes each write or removal of a user default to the function handed in for it, or to the
 * standard user defaults; either function may be missing alone.
 */
#include "app/shell/MutedDefaultsWriter.h"

#include "platform/foundation/UserDefaults.h"

namespace qv {

void MutedDefaultsWriter::setObject(const pf::Value& value, const std::string& key) const {
    if (setter_) {
        setter_(value, key);
        return;
    }
    pf::UserDefaults::standard().setObject(value, key);
}

void MutedDefaultsWriter::removeObject(const std::string& key) const {
    if (remover_) {
        remover_(key);
        return;
    }
    pf::UserDefaults::standard().removeObjectForKey(key);
}

}  // namespace qv
