#pragma once
// The applications installed beside this one that take documents, and what each was handed.
// Tests (and scripted runs) install them; a document-interaction controller offers a file to
// those that take its extension and records the hand-over here, with the file's content as
// it was when the application received it.
//
// Threads: any; one lock guards both lists.

#include "platform/foundation/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace pf {

struct OtherApplication {
    std::string name;              // shown in the open-in menu
    std::string bundleIdentifier;  // given to the delegate
    // File extensions it opens, lower case without the dot; empty: any file.
    std::vector<std::string> extensions;

    bool takes(const std::string& fileName) const;
};

struct HandedOverDocument {
    std::string application;  // bundle identifier
    std::string url;          // the file URL handed over
    std::optional<Bytes> content;  // nothing when the file could not be read
};

class OtherApplications {
public:
    OtherApplications() = delete;

    static void install(OtherApplication application);
    static std::vector<OtherApplication> installed();
    // The installed applications that open the file, in installation order.
    static std::vector<OtherApplication> takingFile(const std::string& fileName);

    static void recordHandOver(HandedOverDocument document);
    static std::vector<HandedOverDocument> handedOver();

    // No application installed, nothing handed over.
    static void reset();
};

}  // namespace pf
