/*
 * Keeps secrets by service and account in one encrypted file that is read whole and, on a change,
 * sealed and written whole. set, get and remove hold the lock while they load the items, work on
 * the dictionary in memory and store it if it changed. Reading goes through readItems, which
 * refuses to proceed without an existing key, while set starts at loadKey, which makes one. New
 * files are completed under a temporary name first and only then given their real one.
 */
#include "platform/security/Keychain.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/security/Cipher.h"
#include "platform/time/Clock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

// File layout: "PFKC", a version byte, a 12-byte nonce, then the sealed keyed archive of the
// items followed by its 16-byte tag. The first five bytes are authenticated with the rest.
const Bytes kFileHeader = {'P', 'F', 'K', 'C', 1};

// Fills in the error if the caller wants one. The constant false lets bool functions fail in a
// single return statement; functions returning an optional ignore it.
bool keychainFailure(Error* error, Keychain::ErrorCode code, std::string message) {
    if (error != nullptr) {
        *error = Error{std::string(kKeychainErrorDomain), code, std::move(message), nullptr};
    }
    return false;
}

// write() may accept only part of the data, so the loop resumes after the bytes already taken.
// Empty data succeeds without a write.
bool writeAll(int fd, const Bytes& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero progress counts as failure too, otherwise the loop might not end.
        if (written <= 0) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// A new file of mode 0600 next to `path`, holding `data` and flushed to disk; its path, or
// empty (with errno set) when it could not be written completely.
std::string writePrivateSibling(const std::string& path, const Bytes& data) {
    // mkstemp replaces the X's in place, so this string becomes the real name. Staying in the
    // target's folder keeps both names on one file system, which link() and rename() require.
    std::string temporary = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data());  // mode 0600 from the start
    if (fd < 0) {
        return {};
    }
    // Flushed before the caller publishes the file under its final name, so that name does not
    // appear ahead of its content.
    bool written = writeAll(fd, data) && FileUtil::syncDescriptor(fd, path);
    // close() and unlink() may overwrite errno, which callers turn into their message.
    int savedErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        errno = savedErrno;
        return {};
    }
    return temporary;
}

// The mode is applied to a folder that already exists as well, so the folder should be one used
// for nothing that others must reach.
bool makePrivateFolder(const std::string& folder) {
    return FileUtil::createDirectories(folder) && ::chmod(folder.c_str(), 0700) == 0;
}

}  // namespace

Keychain::Keychain(std::string itemFile, std::string keyFile)
    : itemFile_(std::move(itemFile)), keyFile_(std::move(keyFile)) {}

Keychain& Keychain::standard() {
    // Default-constructed, so both paths are empty and are worked out from the sandbox at each
    // use.
    static Keychain keychain;
    return keychain;
}

std::string Keychain::itemFile() const {
    return itemFile_.empty() ? FileUtil::join(Sandbox::library(), "Keychains/" + std::string(kItemFileName))
                             : itemFile_;
}

std::string Keychain::keyFile() const {
    return keyFile_.empty() ? FileUtil::join(Sandbox::home(), ".keychain/key") : keyFile_;
}

// The key, made at first use. Two writers racing to make it agree on one: the file appears
// by link(), which fails when the other was first, and then the other's key is read.
std::optional<Bytes> Keychain::loadKey(Error* error) const {
    const std::string path = keyFile();
    if (!FileUtil::exists(path)) {
        if (!makePrivateFolder(FileUtil::parentFolder(path))) {
            keychainFailure(error, KeyUnavailable, "cannot make the key folder: " + std::string(std::strerror(errno)));
            return std::nullopt;
        }
        std::string made = writePrivateSibling(path, Cipher::randomBytes(kKeyBytes));
        // link() is used because rename() would replace a key another writer had just published,
        // and items sealed under that key could no longer be opened.
        int linked = made.empty() ? -1 : ::link(made.c_str(), path.c_str());
        int savedErrno = errno;
        if (!made.empty()) {
            ::unlink(made.c_str());
        }
        // EEXIST means the other writer won, so control falls through to read that key.
        if (linked != 0 && savedErrno != EEXIST) {
            keychainFailure(error, KeyUnavailable, "cannot write the key: " + std::string(std::strerror(savedErrno)));
            return std::nullopt;
        }
    }
    // Read back even when this call made the key, so winner and loser both return what stands at
    // the final path.
    auto key = FileUtil::read(path);
    if (!key || key->size() != kKeyBytes) {
        keychainFailure(error, KeyUnavailable, "the key file cannot be read or is damaged");
        return std::nullopt;
    }
    return key;
}

// For reads: the items, without making a key. A missing item file is an empty keychain.
std::optional<Keychain::Items> Keychain::readItems(Error* error) const {
    if (!FileUtil::exists(itemFile())) {
        return Items{};
    }
    // Tested before loadKey, which would otherwise make a fresh key that cannot open the existing
    // items.
    if (!FileUtil::exists(keyFile())) {
        keychainFailure(error, Unreadable, "the key of the keychain file is missing");
        return std::nullopt;
    }
    auto key = loadKey(error);
    if (!key) {
        return std::nullopt;
    }
    return loadItems(*key, error);
}

std::optional<Keychain::Items> Keychain::loadItems(const Bytes& key, Error* error) const {
    const std::string path = itemFile();
    if (!FileUtil::exists(path)) {
        return Items{};
    }
    auto file = FileUtil::read(path);
    // 5 header bytes plus 12 nonce bytes make 17; with the 16-byte tag, the shortest acceptable
    // file has 33. The size test comes first so that the header comparison cannot run past the
    // end.
    const size_t prefix = kFileHeader.size() + Cipher::kGcmNonceBytes;
    if (!file || file->size() < prefix + Cipher::kGcmTagBytes ||
        !std::equal(kFileHeader.begin(), kFileHeader.end(), file->begin())) {
        keychainFailure(error, Unreadable, "the keychain file is damaged");
        return std::nullopt;
    }
    Bytes nonce(file->begin() + static_cast<std::ptrdiff_t>(kFileHeader.size()),
                file->begin() + static_cast<std::ptrdiff_t>(prefix));
    Bytes sealed(file->begin() + static_cast<std::ptrdiff_t>(prefix), file->end());
    // The header is passed as associated data and must be the same bytes storeItems seals with, or
    // the tag check fails.
    auto plain = Cipher::aes256GcmOpen(sealed, key, nonce, kFileHeader);
    if (!plain) {
        keychainFailure(error, Unreadable, "the keychain file was written under another key or changed");
        return std::nullopt;
    }
    auto items = KeyedArchive::decode(*plain, {});
    if (!items || !items->isDictionary()) {
        keychainFailure(error, Unreadable, "the keychain file holds no items");
        return std::nullopt;
    }
    return *items->asDictionary();
}

bool Keychain::storeItems(const Items& items, const Bytes& key, Error* error) const {
    const std::string path = itemFile();
    // Drawn anew for each write, because GCM loses its protection when a nonce repeats under one
    // key.
    Bytes nonce = Cipher::randomBytes(Cipher::kGcmNonceBytes);
    auto sealed = Cipher::aes256GcmSeal(KeyedArchive::encode(Value(items)), key, nonce, kFileHeader);
    if (!sealed) {
        return keychainFailure(error, WriteFailed, "the items could not be encrypted");
    }
    // Header, nonce, sealed data: loadItems cuts the file at these same offsets.
    Bytes file = kFileHeader;
    file.insert(file.end(), nonce.begin(), nonce.end());
    file.insert(file.end(), sealed->begin(), sealed->end());

    if (!makePrivateFolder(FileUtil::parentFolder(path))) {
        return keychainFailure(error, WriteFailed, "cannot make the keychain folder: " + std::string(std::strerror(errno)));
    }
    std::string written = writePrivateSibling(path, file);
    // rename() swaps the file in one step; until it succeeds, the previous items stay untouched.
    if (written.empty() || ::rename(written.c_str(), path.c_str()) != 0) {
        int savedErrno = errno;
        if (!written.empty()) {
            ::unlink(written.c_str());
        }
        return keychainFailure(error, WriteFailed, "cannot write the keychain file: " + std::string(std::strerror(savedErrno)));
    }
    // Durable: the rename reaches the disk before the call returns.
    (void)FileUtil::syncFolder(FileUtil::parentFolder(path));
    return true;
}

// The time is cut to whole seconds, so 1700000000.9 ends the name in "1700000000".
void Keychain::setAsideUnreadableFile() const {
    const std::string path = itemFile();
    std::string aside = path + ".unreadable-" + std::to_string(static_cast<int64_t>(Clock::currentTime()));
    ::rename(path.c_str(), aside.c_str());
}

bool Keychain::set(const std::string& service, const std::string& account, const Bytes& secret, Error* error) {
    std::lock_guard guard(lock_);
    auto key = loadKey(error);
    if (!key) {
        return false;
    }
    // Kept apart from the caller's error, since an unreadable old file does not make set() fail.
    Error readError;
    auto items = loadItems(*key, &readError);
    if (!items) {
        // Kept for a key that may come back, but no longer in the way of new items.
        setAsideUnreadableFile();
        items = Items{};
    } else if (const Bytes* held = (*items)[service].get(account).asBytes(); held && *held == secret) {
        return true;  // unchanged: nothing to write
    }
    (*items)[service].set(account, Value(secret));
    return storeItems(*items, *key, error);
}

std::optional<Bytes> Keychain::get(const std::string& service, const std::string& account, Error* error) {
    std::lock_guard guard(lock_);
    auto items = readItems(error);
    if (!items) {
        return std::nullopt;
    }
    auto serviceItems = items->find(service);
    // A missing service and an account that yields no bytes both end as null here, and both are
    // reported as ItemNotFound.
    const Bytes* secret = serviceItems == items->end() ? nullptr : serviceItems->second.get(account).asBytes();
    if (secret == nullptr) {
        keychainFailure(error, ItemNotFound, "no such item");
        return std::nullopt;
    }
    return *secret;
}

bool Keychain::remove(const std::string& service, const std::string& account, Error* error) {
    std::lock_guard guard(lock_);
    auto items = readItems(error);
    if (!items) {
        return false;
    }
    auto serviceItems = items->find(service);
    // Returns before anything is rewritten.
    if (serviceItems == items->end() || !serviceItems->second.contains(account)) {
        return true;
    }
    serviceItems->second.remove(account);
    // A service left without accounts is dropped, so empty entries do not pile up in the file.
    if (serviceItems->second.size() == 0) {
        items->erase(serviceItems);
    }
    // readItems hands back only the items, so the key is loaded again for sealing.
    auto key = loadKey(error);
    return key && storeItems(*items, *key, error);
}

// Takes no lock itself: set() does, and the mutex is not recursive.
bool Keychain::setValue(const std::string& service, const std::string& account, const Value& value, Error* error) {
    return set(service, account, KeyedArchive::encode(value), error);
}

std::optional<Value> Keychain::getValue(const std::string& service, const std::string& account, Error* error) {
    auto bytes = get(service, account, error);
    if (!bytes) {
        return std::nullopt;
    }
    // Bytes stored through set() can arrive here too; if they do not decode, the result is
    // BadValue, not ItemNotFound.
    auto value = KeyedArchive::decode(*bytes, {});
    if (!value) {
        keychainFailure(error, BadValue, "the item is not a stored value");
    }
    return value;
}

}  // namespace pf
