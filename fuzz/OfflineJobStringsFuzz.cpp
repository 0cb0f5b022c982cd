// The saved job strings read back at sign-in: any text gives entries, never a crash, and the
// entries written again read back as the same entries (unless a name holds the separator).

#include "fuzz/FuzzInput.h"
#include "offline/OfflineJobStrings.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = qv::OfflineJobStrings::parse(text);
    bool separatorInName = false;
    for (const auto& entry : entries) {
        (void)qv::OfflineJobStrings::find(entries, entry.name);
        separatorInName |= entry.name.find(qv::OfflineJobStrings::kEntrySeparator) != std::string::npos ||
                           entry.name.empty() || entry.name.ends_with(',') || entry.name.starts_with(',');
    }
    if (!separatorInName) {
        qvfuzz::require(qv::OfflineJobStrings::parse(qv::OfflineJobStrings::format(entries)) == entries,
                        "entries read back as written");
    }
    return 0;
}
