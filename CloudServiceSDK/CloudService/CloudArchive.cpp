#include "CloudServiceSDK/CloudService/CloudArchive.h"

#include "platform/foundation/FileUtil.h"

namespace qv {

const pf::KeyedArchive::ClassSet& CloudArchive::allowedClasses() {
    static const pf::KeyedArchive::ClassSet classes = {
        std::string(kFileInformation), std::string(kCloudServiceCommand), std::string(kCommandParameter),
        std::string(kTaskInfo),        std::string(kCmdCache),
    };
    return classes;
}

bool CloudArchive::writeFile(const std::string& path, const pf::Value& root, pf::FileUtil::Durability durability) {
    if (path.empty()) return false;
    return pf::KeyedArchive::writeFile(path, pf::Value::dictionary({{std::string(kRootKey), root}}), durability);
}

pf::Bytes CloudArchive::encode(const pf::Value& root) {
    return pf::KeyedArchive::encode(pf::Value::dictionary({{std::string(kRootKey), root}}));
}

std::optional<pf::Value> CloudArchive::readFile(const std::string& path) {
    if (path.empty() || !pf::FileUtil::isRegularFile(path)) return std::nullopt;
    const auto top = pf::KeyedArchive::readFile(path, allowedClasses());
    if (!top || !top->contains(std::string(kRootKey))) return std::nullopt;
    return top->get(std::string(kRootKey));
}

const pf::Value& CloudArchive::value(const pf::Value::Dictionary& fields, const std::string& key) {
    static const pf::Value null;
    const auto found = fields.find(key);
    return found == fields.end() ? null : found->second;
}

std::optional<std::string> CloudArchive::text(const pf::Value::Dictionary& fields, const std::string& key) {
    const auto* stored = value(fields, key).asString();
    if (!stored) return std::nullopt;
    return *stored;
}

int64_t CloudArchive::integer(const pf::Value::Dictionary& fields, const std::string& key) {
    const auto& stored = value(fields, key);
    return stored.isNumber() ? stored.toInteger() : 0;
}

double CloudArchive::real(const pf::Value::Dictionary& fields, const std::string& key) {
    const auto& stored = value(fields, key);
    return stored.isNumber() ? stored.toReal() : 0;
}

bool CloudArchive::boolean(const pf::Value::Dictionary& fields, const std::string& key) {
    const auto& stored = value(fields, key);
    return stored.isNumber() && stored.toBool();
}

const pf::Value::Dictionary* CloudArchive::fieldsOf(const pf::Value& archived, std::string_view className) {
    if (pf::KeyedArchive::classNameOf(archived) != className) return nullptr;
    return archived.asDictionary();
}

void CloudArchive::putText(pf::Value::Dictionary& fields, const std::string& key,
                           const std::optional<std::string>& text) {
    if (text) fields[key] = *text;
}

}  // namespace qv
