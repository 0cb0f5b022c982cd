/*
 * Layers stored values over registered ones: a lookup tries the stored dictionary, then the
 * registered one, and only the stored one is written to the property list file. lock_ guards both
 * dictionaries and the path, and the methods ending in Locked expect their caller to hold it.
 * Changes pass through setObjects or replaceObject, which update memory, write the whole file if
 * something changed, release the lock and then post a notification. standard() hands out one
 * shared instance and moves it to a new file when the sandbox generation changes.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace pf {
namespace {

std::string standardFilePath() {
    return FileUtil::join(Sandbox::preferences(), Bundle::main().bundleIdentifier() + ".plist");
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    static std::mutex standardLock;
    static uint64_t generation = 0;
    static UserDefaults* defaults = nullptr;  // lives as long as the process
    std::lock_guard guard(standardLock);
    uint64_t current = Sandbox::generation();
    if (!defaults) {
        defaults = new UserDefaults(standardFilePath());
    } else if (generation != current) {
        // A new sandbox is a new installation: nothing registered, the new home's file.
        std::lock_guard defaultsGuard(defaults->lock_);
        // The instance is refilled in place, so references handed out earlier stay valid. The path
        // has to change before loadLocked, which reads from it.
        defaults->filePath_ = standardFilePath();
        defaults->registered_.clear();
        defaults->loadLocked();
    }
    generation = current;
    return *defaults;
}

UserDefaults::UserDefaults(std::string filePath) : filePath_(std::move(filePath)) {
    std::lock_guard guard(lock_);
    loadLocked();
}

// Clearing comes first, so a missing or unreadable file leaves nothing stored. Registered values
// are not touched, which lets reload() keep them.
void UserDefaults::loadLocked() {
    values_.clear();
    if (!FileUtil::exists(filePath_)) return;
    // A damaged file reads as empty defaults; it is replaced at the next change.
    auto stored = PropertyList::readFile(filePath_);
    if (stored && stored->isDictionary()) values_ = *stored->asDictionary();
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults) {
    std::lock_guard guard(lock_);
    for (const auto& [key, value] : defaults) registered_[key] = value;
}

Value UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard guard(lock_);
    return objectLocked(key);
}

Value UserDefaults::objectLocked(const std::string& key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return Value();
}

// Numbers and booleans are converted to text; an array, a dictionary or a missing key gives
// nullopt.
std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    Value value = objectForKey(key);
    if (value.isString() || value.isInteger() || value.isReal() || value.isBool()) return value.toString();
    return std::nullopt;
}

int64_t UserDefaults::integerForKey(const std::string& key) const { return objectForKey(key).toInteger(0); }

bool UserDefaults::boolForKey(const std::string& key) const { return objectForKey(key).toBool(false); }

double UserDefaults::doubleForKey(const std::string& key) const { return objectForKey(key).toReal(0); }

Value::Dictionary UserDefaults::dictionaryForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isDictionary() ? *value.asDictionary() : Value::Dictionary{};
}

Value::Array UserDefaults::arrayForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isArray() ? *value.asArray() : Value::Array{};
}

void UserDefaults::setObject(Value value, const std::string& key) { setObjects(Value::Dictionary{{key, std::move(value)}}); }

void UserDefaults::setObjects(Value::Dictionary values) {
    {
        std::lock_guard guard(lock_);
        bool changed = false;
        for (auto& [key, value] : values) {
            const auto held = values_.find(key);
            // Null stands for removal, which is how removeObjectForKey works. A registered value
            // for the key shows through again afterwards, and removing a key that is not stored
            // counts as no change.
            if (value.isNull()) {
                if (held == values_.end()) continue;
                values_.erase(held);
            } else {
                if (held != values_.end() && held->second == value) continue;
                values_[key] = std::move(value);
            }
            changed = true;
        }
        // Compare, then write: setting what is already there costs no write.
        if (changed) writeLocked(nullptr);
    }
    // Posted after the block has released lock_, so an observer can read these defaults. It goes
    // out even when no value changed.
    NotificationCenter::defaultCenter().post(std::string(kUserDefaultsDidChangeNotification), this);
}

bool UserDefaults::replaceObject(const std::string& key, const Value& expected, Value value) {
    {
        std::lock_guard guard(lock_);
        // Compares with what a reader would see, registered values included, under the same lock
        // as the change, so no other setter can slip in between.
        if (!(objectLocked(key) == expected)) return false;
        const auto held = values_.find(key);
        // Looks at stored values only. With 1 registered and nothing stored, expecting 1 and
        // setting 1 still stores and writes it; a second such call returns true here, without a
        // write or a notification.
        if (value.isNull() ? held == values_.end() : held != values_.end() && held->second == value) return true;
        if (value.isNull()) {
            values_.erase(held);
        } else {
            values_[key] = std::move(value);
        }
        writeLocked(nullptr);
    }
    NotificationCenter::defaultCenter().post(std::string(kUserDefaultsDidChangeNotification), this);
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) { setObject(Value(), key); }

Value::Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard guard(lock_);
    Value::Dictionary all = registered_;
    // Stored values overwrite registered ones, the same precedence as in objectLocked.
    for (const auto& [key, value] : values_) all[key] = value;
    return all;
}

bool UserDefaults::synchronize(Error* error) {
    std::lock_guard guard(lock_);
    // Writes even when nothing has changed, and passes on the error details that the setters drop
    // by giving nullptr.
    return writeLocked(error);
}

void UserDefaults::reload() {
    std::lock_guard guard(lock_);
    loadLocked();
}

bool UserDefaults::writeLocked(Error* error) {
    std::string folder = FileUtil::parentFolder(filePath_);
    // A folder that cannot be created ends the write before the file is touched; the values in
    // memory stay as set.
    if (!folder.empty() && !FileUtil::createDirectories(folder, error)) return false;
    // The preferences are crash-safe: what must survive a power cut lives elsewhere.
    return PropertyList::writeFile(filePath_, Value(values_), PropertyList::Format::Binary,
                                   FileUtil::Durability::crashSafe, error);
}

}  // namespace pf
