#pragma once
// The XML texts of the answers: error bodies, listing records, small result documents.

#include <string>
#include <utility>
#include <vector>

namespace qvserver {

// One element of a record: name and text. Kept in order; written as <name>text</name>.
using XmlFields = std::vector<std::pair<std::string, std::string>>;

class XmlAnswers {
public:
    static constexpr const char* kContentType = "application/xml; charset=UTF-8";
    static constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

    // <Error><Code/><Message/><RequestId/></Error>, the refusal body of both servers.
    [[nodiscard]] static std::string errorBody(const std::string& code, const std::string& message);
    // A document <root xmlns="ns">fields</root>; no namespace when ns is empty.
    [[nodiscard]] static std::string document(const std::string& root, const std::string& ns, const XmlFields& fields);
    // A listing: <ListBucketResult xmlns="ns"><Name/>…<Contents>…</Contents>…</ListBucketResult>.
    [[nodiscard]] static std::string listing(const std::string& ns, const std::string& name,
                                             const std::vector<XmlFields>& records,
                                             const std::string& recordElement = "Contents");
    [[nodiscard]] static std::string elements(const XmlFields& fields);
};

}  // namespace qvserver
