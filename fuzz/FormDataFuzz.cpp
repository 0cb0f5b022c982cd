// A page's script message turned into the form-data file: any text gives either nothing or a
// well-formed XML document with the fixed head and tail, and naming a photo keeps it so.

#include "fuzz/FuzzInput.h"
#include "viewer/EHTMLFormData.h"

#include <libxml/parser.h>

#include <string>

namespace {

bool wellFormed(const std::string& xml) {
    xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeDoc(document);
    return document != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto xml = qv::EHTMLFormData::xmlFromMessage(qvfuzz::textOf(data, size));
    if (!xml) return 0;
    qvfuzz::require(xml->starts_with(qv::EHTMLFormData::kHead), "the file opens with its declaration and root");
    qvfuzz::require(xml->ends_with(qv::EHTMLFormData::kTail), "the file ends with its root");
    qvfuzz::require(wellFormed(*xml), "the form data is well-formed XML");
    const std::string named = qv::EHTMLFormData::withPhotoName(*xml, "img1.000000.jpg");
    qvfuzz::require(qv::EHTMLFormData::photoName(named) == "img1.000000.jpg", "the photo is named");
    qvfuzz::require(wellFormed(named), "naming the photo keeps the file well-formed");
    return 0;
}
