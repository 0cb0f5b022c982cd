/*
 * Wraps one value in a single-entry dictionary on its way out and unwraps it on its way back, so
 * that writing, encoding and reading agree on one layout. The class set is given to the decoder on
 * reading only; writing does not consult it. The field readers look keys up through value(), which
 * answers a null value for an absent key, so one type test in each reader covers both absence and
 * a wrong type.
 */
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

namespace {

// The archive's top: `root` under its key, moved in (a queued upload's bytes are not copied).
pf::Value topOf(pf::Value root) {
    pf::Value::Dictionary top;
    top.emplace(std::string(CloudArchive::kRootKey), std::move(root));
    return pf::Value(std::move(top));
}

}  // namespace

bool CloudArchive::writeFile(const std::string& path, pf::Value root, pf::FileUtil::Durability durability) {
    if (path.empty()) return false;
    return pf::KeyedArchive::writeFile(path, topOf(std::move(root)), durability);
}

pf::Bytes CloudArchive::encode(pf::Value root) { return pf::KeyedArchive::encode(topOf(std::move(root))); }

std::optional<pf::Value> CloudArchive::readFile(const std::string& path) {
    if (path.empty() || !pf::FileUtil::isRegularFile(path)) return std::nullopt;
    auto top = pf::KeyedArchive::readFile(path, allowedClasses());
    auto* fields = top ? top->asDictionary() : nullptr;
    // Without a dictionary this iterator is only a placeholder: the test below checks `fields`
    // first and so does not compare it.
    const auto root = fields ? fields->find(std::string(kRootKey)) : pf::Value::Dictionary::iterator();
    if (!fields || root == fields->end()) return std::nullopt;
    return std::move(root->second);  // moved: a queued upload's bytes are not copied again
}

const pf::Value& CloudArchive::value(const pf::Value::Dictionary& fields, const std::string& key) {
    // Static, so the reference outlives the call. A found value is instead a reference into
    // `fields` and is good only as long as that entry.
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
    // The class is checked before the fields are handed out. The pointer leads into `archived`,
    // which must outlive its use.
    if (pf::KeyedArchive::classNameOf(archived) != className) return nullptr;
    return archived.asDictionary();
}

void CloudArchive::putText(pf::Value::Dictionary& fields, const std::string& key,
                           const std::optional<std::string>& text) {
    // Nil leaves an entry already under the key as it is, while "" is stored; text() therefore
    // reads back nil and "" as different answers.
    if (text) fields[key] = *text;
}

}  // namespace qv
