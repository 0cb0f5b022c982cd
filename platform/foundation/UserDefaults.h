#pragma once
// User defaults: a dictionary of property-list values kept in a property-list file
// (Library/Preferences/<bundle identifier>.plist of the sandbox). Registered defaults answer
// for keys that were never set and are not persisted. Every change is written through to
// the file crash-safe (FileUtil's write policy), and only a change: setting a value already
// held writes nothing; synchronize() writes again and reports the result.
// Getters follow the platform's conversions: a string "1"/"YES"/"true" reads true, "12"
// reads 12, a missing key reads false / 0 / empty. Thread-safe.
// Every set or removal posts "NSUserDefaultsDidChangeNotification" (object: these defaults)
// on the writer's thread after the change, with no lock held.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

inline constexpr std::string_view kUserDefaultsDidChangeNotification = "NSUserDefaultsDidChangeNotification";

class UserDefaults {
public:
    // The defaults of the current sandbox: switching the sandbox home (tests) switches them too.
    static UserDefaults& standard();

    // Defaults kept in the given file (loaded now when it exists).
    explicit UserDefaults(std::string filePath);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    void registerDefaults(const Value::Dictionary& defaults);

    // Null when neither set nor registered.
    Value objectForKey(const std::string& key) const;
    // Strings as they are, numbers as text; nullopt for a missing key or another type.
    std::optional<std::string> stringForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    Value::Dictionary dictionaryForKey(const std::string& key) const;
    Value::Array arrayForKey(const std::string& key) const;

    // Setting null removes the key.
    void setObject(Value value, const std::string& key);
    void setString(const std::string& value, const std::string& key) { setObject(Value(value), key); }
    void setInteger(int64_t value, const std::string& key) { setObject(Value(value), key); }
    void setBool(bool value, const std::string& key) { setObject(Value(value), key); }
    void setDouble(double value, const std::string& key) { setObject(Value(value), key); }
    void removeObjectForKey(const std::string& key);
    // Several keys set (a null value removes its key) in one write of the file and one notice.
    void setObjects(Value::Dictionary values);
    // Sets `key` to `value` (null removes it) only while it still holds `expected` (null:
    // neither set nor registered), as objectForKey reads it; false, changing nothing, when
    // another change came first. A read-change-store of one key from several threads loops on
    // it, holding no lock of its own across the notice.
    bool replaceObject(const std::string& key, const Value& expected, Value value);

    // Set values merged over the registered ones.
    Value::Dictionary dictionaryRepresentation() const;

    bool synchronize(Error* error = nullptr);
    // Drops what is in memory and reads the file again (registered defaults stay).
    void reload();
    const std::string& filePath() const { return filePath_; }

private:
    Value objectLocked(const std::string& key) const;  // lock_ held
    bool writeLocked(Error* error);
    void loadLocked();

    mutable std::mutex lock_;
    std::string filePath_;
    Value::Dictionary values_;
    Value::Dictionary registered_;
};

}  // namespace pf
