/*
 * Builds errors and recognises them by domain and code together, so an equal code from another
 * domain never matches.
 */
#include "CloudServiceSDK/CloudService/CloudServiceError.h"

#include <string>

namespace qv {

pf::Error CloudServiceError::make(int64_t code) { return pf::Error{std::string(kDomain), code, {}, nullptr}; }

bool CloudServiceError::is(const std::optional<pf::Error>& error, int64_t code) {
    return error && error->domain == kDomain && error->code == code;
}

}  // namespace qv
