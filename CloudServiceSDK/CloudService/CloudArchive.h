#pragma once
// The storage client's archive files: one archived object under the top-level key "Data",
// written atomically with pf::KeyedArchive. Only the client's own record classes may come
// back out of a file; anything else reads as unreadable.

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CloudArchive {
public:
    CloudArchive() = delete;

    static constexpr std::string_view kRootKey = "Data";

    // Archived class names; the decoders check them.
    static constexpr std::string_view kFileInformation = "fileInformation";
    static constexpr std::string_view kCloudServiceCommand = "CloudServiceCommand";
    static constexpr std::string_view kCommandParameter = "CommandParameter";
    static constexpr std::string_view kTaskInfo = "TaskInfo";
    static constexpr std::string_view kCmdCache = "CmdCache";

    // The only classes a file of this client may hold.
    static const pf::KeyedArchive::ClassSet& allowedClasses();

    // Writes {"Data": root} through a temporary file, as durable as the caller says; false when
    // the file could not be written.
    static bool writeFile(const std::string& path, pf::Value root, pf::FileUtil::Durability durability);
    // The bytes writeFile would write (empty when the value cannot be archived).
    static pf::Bytes encode(pf::Value root);
    // The value under "Data"; nothing for a missing, empty, damaged or foreign file.
    static std::optional<pf::Value> readFile(const std::string& path);

    // Field readers of a decoded object dictionary: absent or mistyped keys give nil/0/false.
    static std::optional<std::string> text(const pf::Value::Dictionary& fields, const std::string& key);
    static int64_t integer(const pf::Value::Dictionary& fields, const std::string& key);
    static double real(const pf::Value::Dictionary& fields, const std::string& key);
    static bool boolean(const pf::Value::Dictionary& fields, const std::string& key);
    static const pf::Value& value(const pf::Value::Dictionary& fields, const std::string& key);
    // The fields of an archived object of the given class; nothing for another value.
    static const pf::Value::Dictionary* fieldsOf(const pf::Value& archived, std::string_view className);

    // Sets the key only when the text is not nil.
    static void putText(pf::Value::Dictionary& fields, const std::string& key, const std::optional<std::string>& text);
};

}  // namespace qv
