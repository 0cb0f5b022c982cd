#pragma once
// The device the app runs on: a phone with a settable system version and, for tests of
// low-memory behaviour, settable free memory.

#include <cstdint>
#include <optional>
#include <string>

namespace pf {

enum class UserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

class Device {
public:
    static Device& current();

    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { idiom_ = idiom; }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    // The leading number of the version ("16.4" → 16.4), as code that compares versions reads it.
    double systemVersionNumber() const;
    // Free physical memory in bytes: the machine's, unless a test set a figure.
    uint64_t freeMemoryBytes() const;
    void setFreeMemoryBytes(std::optional<uint64_t> bytes) { freeMemoryBytes_ = bytes; }

    void reset();

private:
    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Phone;
    std::string systemVersion_ = "16.0";
    std::optional<uint64_t> freeMemoryBytes_;
};

}  // namespace pf
