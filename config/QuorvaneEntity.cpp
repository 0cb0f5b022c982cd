/*
 * Turns a record into XML and back, and carries it between memory and its file. save() builds its
 * bytes through the virtual entity2XmlElement(), and load() hands the parsed root to the virtual
 * xmlElement2Entity(), so a subclass supplies its fields and inherits the file handling. The
 * entity name gives both the root element and the file path, so it has to be set before either
 * call. description() goes its own way through describedProperties() and masks secrets by property
 * name.
 */
#include "config/QuorvaneEntity.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "platform/time/Clock.h"

#include <array>
#include <cstdio>

namespace qv {

namespace {

// Moves a damaged file out of the way of the next save, so that nothing is lost unseen.
void keepDamagedFileAside(const std::string& path) {
    // The time is cut to whole seconds: a file found damaged at 1700000000.8 gets the suffix
    // ".damaged-1700000000". Copies set aside at different seconds therefore do not collide.
    const std::string aside = path + std::string(QuorvaneEntity::kDamagedSuffix) +
                              std::to_string(static_cast<int64_t>(pf::Clock::currentTime()));
    if (!pf::FileUtil::move(path, aside)) {
        std::fprintf(stderr, "quorvane: %s is damaged and could not be kept aside\n", path.c_str());
        return;
    }
    std::fprintf(stderr, "quorvane: %s is damaged; defaults are used and the file is kept as %s\n", path.c_str(),
                 aside.c_str());
}

}  // namespace

std::unique_ptr<XmlDocument> QuorvaneEntity::entity2XmlElement() const {
    return std::make_unique<XmlDocument>(entityName());
}

void QuorvaneEntity::xmlElement2Entity(const XmlElement* element) { (void)element; }

// The comparison is exact and case-sensitive, so a new secret property has to be listed here under
// the very name describedProperties() gives it.
bool QuorvaneEntity::isSecretProperty(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kSecrets = {"userPass", "oldPass", "theNewPass",
                                                                 "authorization"};
    for (std::string_view secret : kSecrets) {
        if (name == secret) return true;
    }
    return false;
}

QuorvaneEntity::Properties QuorvaneEntity::describedProperties() const { return {{"entityName", entityName()}}; }

std::string QuorvaneEntity::description() const {
    std::string text = "<" + entityName() + ">\n";
    for (const auto& [name, value] : describedProperties()) {
        text += "    " + name + " = " + (isSecretProperty(name) ? std::string(kMaskedText) : value) + "\n";
    }
    return text;
}

std::string QuorvaneEntity::savePath() const { return Path::pathOfConfigEntity(entityName(), true); }

std::string QuorvaneEntity::loadPath() const { return Path::pathOfConfigEntity(entityName(), false); }

bool QuorvaneEntity::save() {
    const std::string path = savePath();
    if (path.empty()) return false;
    const std::string bytes = entity2XmlElement()->serialized();
    // Compare, then write: a save that changes nothing costs no write. Crash-safe: the records
    // are settings the next sign-in brings back from the server's policy; secrets are in the
    // keychain.
    if (pf::FileUtil::hasContent(path, bytes)) return true;
    return pf::FileUtil::writeCrashSafe(path, bytes);
}

void QuorvaneEntity::load() {
    const std::string path = loadPath();
    if (path.empty()) return;
    const std::optional<std::string> text = pf::FileUtil::readText(path);
    if (!text || text->empty()) return;
    const std::unique_ptr<XmlDocument> document = XmlDocument::parse(*text);
    if (!document) {
        if (path == savePath()) {
            keepDamagedFileAside(path);
        } else {
            std::fprintf(stderr, "quorvane: %s is damaged; defaults are used\n", path.c_str());
        }
        return;
    }
    // Fields are touched only after the whole text has parsed, so a damaged file cannot leave the
    // record half filled.
    xmlElement2Entity(document->rootElement());
}

}  // namespace qv
