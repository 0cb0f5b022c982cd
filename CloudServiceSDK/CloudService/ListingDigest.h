#pragma once
// A listing's answer known by its digest: the caller names the answer it already holds the
// records of, and the listing says which answer it received and whether it was that one; an
// answer the caller holds is not read again. A digest covers the answer's bytes, the folder
// listed and the share-folder maps it was read with, and lives in this process only.

#include <string>

namespace qv {

struct ListingDigest {
    std::string known;       // in: the digest of the answer whose records the caller holds ("" none)
    std::string received;    // out: the digest of the answer received ("" when none came)
    bool unchanged = false;  // out: the answer was the known one; no records were read
};

}  // namespace qv
