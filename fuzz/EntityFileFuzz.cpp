// Entity files (the per-user record "ConfigInfo.xml"): any document reads into the record
// without harm, and what the record then writes reads back into an equal record.

#include "common/XmlDocument.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/Sandbox.h"

namespace {

// One edition configuration for the whole run, in a sandbox of its own (removed at exit).
const qv::AppConfig& edition() {
    static pf::TemporarySandbox sandbox;
    static std::shared_ptr<qv::AppConfig> config = qv::AppConfig::create();
    return *config;
}

std::string written(const qv::ConfigInfo& record) { return record.entity2XmlElement()->serialized(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto document = qv::XmlDocument::parse(qvfuzz::textOf(data, size));
    if (!document) return 0;
    qv::ConfigInfo record(edition());
    record.xmlElement2Entity(document->rootElement());
    const std::string first = written(record);

    auto again = qv::XmlDocument::parse(first);
    qvfuzz::require(again != nullptr, "a written record parses");
    qv::ConfigInfo reread(edition());
    reread.xmlElement2Entity(again->rootElement());
    qvfuzz::require(written(reread) == first, "a written record reads back equal");
    return 0;
}
