/*
 * Keeps one set of unsaved notes in a property list file, as an array of two strings: the uk and
 * the notes XML. Writing replaces whatever was kept, whichever uk it belonged to; reading checks
 * the shape, and recordsFor uses the notes only for the matching uk.
 */
#include "viewer/annotation/AnnotationNotesStore.h"

#include "viewer/annotation/AnnotationNotesXml.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/PropertyList.h"

namespace qv {

std::string AnnotationNotesStore::path() { return Path::pathOfConfigEntity(std::string(kEntityName), true); }

std::optional<AnnotationNotesStore::KeptNotes> AnnotationNotesStore::read() {
    const std::optional<pf::Value> stored = pf::PropertyList::readFile(path());
    return stored ? keptNotesOf(*stored) : std::nullopt;
}

std::optional<AnnotationNotesStore::KeptNotes> AnnotationNotesStore::keptNotesOf(const pf::Value& stored) {
    const pf::Value::Array* entries = stored.asArray();
    // Any other shape counts as no kept notes rather than an error.
    if (!entries || entries->size() != 2) return std::nullopt;
    const std::string* uk = (*entries)[0].asString();
    const std::string* notes = (*entries)[1].asString();
    if (!uk || !notes) return std::nullopt;
    return KeptNotes{*uk, *notes};
}

bool AnnotationNotesStore::write(const std::string& uk, const std::string& notes) {
    // Notes the person drew and has not saved to the server yet: durable.
    return pf::PropertyList::writeFile(path(), fileValue(uk, notes), pf::PropertyList::Format::Xml,
                                       pf::FileUtil::Durability::durable);
}

// The order is what keptNotesOf reads back: uk at index 0, notes at 1.
pf::Value AnnotationNotesStore::fileValue(const std::string& uk, const std::string& notes) {
    return pf::Value(pf::Value::Array{pf::Value(uk), pf::Value(notes)});
}

void AnnotationNotesStore::remove() { Path::deletePDFXmlInfoFile(); }

std::vector<std::shared_ptr<PSXMLDataObject>> AnnotationNotesStore::recordsFor(const std::string& uk, int64_t pageCount) {
    const std::optional<KeptNotes> kept = read();
    // An empty uk never matches, even a kept empty one. Without a match the records are made from
    // empty XML and the page count.
    const bool own = kept && !uk.empty() && kept->uk == uk;
    return AnnotationNotesXml::recordsFromXml(own ? std::string_view(kept->notes) : std::string_view(), pageCount);
}

}  // namespace qv
