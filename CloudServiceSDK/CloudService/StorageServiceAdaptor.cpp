/*
 * Gives the storage operations a neutral behaviour: they ignore their arguments, contact no server
 * and report success. Output arguments are left as the caller passed them, so a success from here
 * does not mean that a result was filled in. The configuration is taken at construction and not
 * consulted by any operation here.
 */
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"

namespace qv {

namespace {

constexpr int64_t kSucceeded = 1;

}  // namespace

// The pointer is moved into the member, which saves a reference count change. It is not examined,
// so a null one is accepted here.
StorageServiceAdaptor::StorageServiceAdaptor(std::shared_ptr<StorageServiceConfig> config)
    : config_(std::move(config)) {}

StorageServiceAdaptor::~StorageServiceAdaptor() = default;

int64_t StorageServiceAdaptor::connect() { return kSucceeded; }

// The dictionary is neither read nor filled; after this success it holds just what the caller put
// in.
int64_t StorageServiceAdaptor::login(const std::string&, pf::Value::Dictionary&, const CommandOptions&) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::changePassword(const std::string&, pf::Value::Dictionary&, const CommandOptions&) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::change(const std::string&, const std::string&, const std::string&, bool,
                                      const CommandOptions&) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::update(const std::string&, const std::string&, bool, const CommandOptions&) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::cd(const std::string&) { return kSucceeded; }

// The list is not cleared or filled: an empty one comes back looking like an empty folder, and a
// used one keeps its old entries. The digest pointer is not touched, so null is fine.
int64_t StorageServiceAdaptor::ls(const std::string&, FileInfoList&, const CommandOptions&, ListingDigest*) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::search(const std::string&, FileInfoList&, const CommandOptions&) { return kSucceeded; }

int64_t StorageServiceAdaptor::netPrint(const std::string&, const std::string&, const std::string&, std::string&,
                                        std::string&) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::mkdir(const std::string&) { return kSucceeded; }

// The size passed by reference keeps its value and the progress receiver is not called, so the
// return value is the only sign that the call ended.
int64_t StorageServiceAdaptor::put(const std::string&, int64_t&, int64_t, const std::string&, const Buffer&,
                                   const std::string&, bool, ProgressReceiver*, const CommandOptions&) {
    return kSucceeded;
}

// No bytes are delivered and the buffer is not written, although the result is a success.
int64_t StorageServiceAdaptor::get(const std::string&, const Buffer&, const std::string&, uint64_t, uint64_t,
                                   ProgressReceiver*, int64_t, int64_t, const CommandOptions&,
                                   std::optional<pf::Date>) {
    return kSucceeded;
}

// The sink gets no call at all, so one that waits for data or an end sees neither.
int64_t StorageServiceAdaptor::getInto(const std::string&, BodySink&, const std::string&, uint64_t, uint64_t,
                                       ProgressReceiver*, int64_t, int64_t, const CommandOptions&,
                                       std::optional<pf::Date>) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::logout() { return kSucceeded; }

int64_t StorageServiceAdaptor::rm(const std::string&, const std::string&, const CommandOptions&) { return kSucceeded; }

int64_t StorageServiceAdaptor::cp(const std::string&, const std::string&, const std::string&, bool, int64_t,
                                  const CommandOptions&) {
    return kSucceeded;
}

// Differs from the overload above by the extra bool before the options. It does not forward to
// that one, so a change to either leaves the other as it was.
int64_t StorageServiceAdaptor::cp(const std::string&, const std::string&, const std::string&, bool, int64_t, bool,
                                  const CommandOptions&) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::chmod(const std::string&, const std::string&, bool, int64_t) { return kSucceeded; }

int64_t StorageServiceAdaptor::mv(const std::string&, const std::string&, const std::string&, bool) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::relogin() { return kSucceeded; }

// The int64_t reference is not written; a variable the caller left uninitialised stays so despite
// the success.
int64_t StorageServiceAdaptor::getCurrentPutStatus(const std::string&, int64_t, const std::string&, const std::string&,
                                                   bool, int64_t&, const CommandOptions&) {
    return kSucceeded;
}

// The answer is true for any argument; unlike its neighbours this is a plain yes or no, not a
// result code.
bool StorageServiceAdaptor::sendsContentDigest(const std::string&) const { return true; }

int64_t StorageServiceAdaptor::publish(const std::string&, const std::string&, const CommandOptions&, const Buffer&) {
    return kSucceeded;
}

int64_t StorageServiceAdaptor::regist(const std::string&, const CommandOptions&) { return kSucceeded; }

// An absent string and a given one are treated alike.
int64_t StorageServiceAdaptor::unregist(const std::optional<std::string>&, const CommandOptions&) { return kSucceeded; }

}  // namespace qv
