// The notes XML a device kept, and the values inside it: any bytes give one record per page at
// least (more only for elements the writer never writes), never a crash; what the reader
// rebuilt writes out as a document that reads back to the same document; the value parsers
// answer finite numbers.

#include "fuzz/FuzzInput.h"
#include "viewer/annotation/AnnotationNotesXml.h"
#include "viewer/annotation/PSDrawBaseView.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int64_t kPages = 6;
    const std::string text = qvfuzz::textOf(data, size);
    const auto records = qv::AnnotationNotesXml::recordsFromXml(text, kPages);
    qvfuzz::require(records.size() >= static_cast<size_t>(kPages), "a record for every page");
    const std::string written = qv::AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(records);
    const auto again = qv::AnnotationNotesXml::recordsFromXml(written, kPages);
    qvfuzz::require(qv::AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(again) == written,
                    "a written document reads back to itself");

    const auto color = qv::PSDrawBaseView::parsecolorFromXmlString(text);
    qvfuzz::require(!color || (std::isfinite(color->light.r) && std::isfinite(color->light.a)), "finite colour");
    const pf::Point point = qv::PSDrawBaseView::parsePointFromXmlString(text);
    qvfuzz::require(std::isfinite(point.x) && std::isfinite(point.y), "finite point");
    qvfuzz::require(std::isfinite(qv::PSDrawBaseView::parseweightFromXmlString(text)), "finite weight");
    return 0;
}
