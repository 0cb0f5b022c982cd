#pragma once
// How the shell's session services write the user defaults without the write counting as a
// change of the connection settings. The application delegate hands in its muted writer;
// without one the standard user defaults are written directly.
// Callable from any thread (the user defaults are thread-safe).

#include "platform/foundation/Value.h"

#include <functional>
#include <string>

namespace qv {

class MutedDefaultsWriter {
public:
    using Setter = std::function<void(const pf::Value& value, const std::string& key)>;
    using Remover = std::function<void(const std::string& key)>;

    MutedDefaultsWriter() = default;
    MutedDefaultsWriter(Setter setter, Remover remover) : setter_(std::move(setter)), remover_(std::move(remover)) {}

    void setObject(const pf::Value& value, const std::string& key) const;
    void removeObject(const std::string& key) const;

private:
    Setter setter_;
    Remover remover_;
};

}  // namespace qv
