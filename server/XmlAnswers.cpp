/*
 * Assembles XML texts by plain string concatenation: declaration, root tag, then fields, with
 * errorBody being a document of three fixed fields and no namespace. Only field texts and the
 * namespace pass through xmlEscape; root, field and record names go in as given, so callers must
 * supply valid XML names.
 */
#include "server/XmlAnswers.h"

#include "server/ServerCrypto.h"
#include "server/WireText.h"

namespace qvserver {

std::string XmlAnswers::elements(const XmlFields& fields) {
    std::string out;
    for (const auto& [name, text] : fields) out += "<" + name + ">" + wire::xmlEscape(text) + "</" + name + ">";
    return out;
}

static std::string openTag(const std::string& root, const std::string& ns) {
    return ns.empty() ? "<" + root + ">" : "<" + root + " xmlns=\"" + wire::xmlEscape(ns) + "\">";
}

std::string XmlAnswers::errorBody(const std::string& code, const std::string& message) {
    return document("Error", "", {{"Code", code}, {"Message", message}, {"RequestId", ServerCrypto::randomHex(16)}});
}

std::string XmlAnswers::document(const std::string& root, const std::string& ns, const XmlFields& fields) {
    return kDeclaration + openTag(root, ns) + elements(fields) + "</" + root + ">\n";
}

std::string XmlAnswers::listing(const std::string& ns, const std::string& name, const std::vector<XmlFields>& records,
                                const std::string& recordElement) {
    std::string out = kDeclaration + openTag("ListBucketResult", ns) + elements({{"Name", name}});
    // With no records the result is still a complete document that holds just the Name element.
    for (const auto& record : records)
        out += "\n<" + recordElement + ">" + elements(record) + "</" + recordElement + ">";
    out += "\n</ListBucketResult>\n";
    return out;
}

}  // namespace qvserver
