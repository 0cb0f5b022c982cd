#pragma once
// The small XML records the client stores through the record families (schedule events,
// contacts, groups, calls): the body is parsed with libxml2 (no network, no DTD: a document
// declaring one is refused, so no entity of it can reach an answer), its root must have the
// expected name, and its direct child elements are kept in order as serialised XML, so that
// an answer hands them back as the client wrote them (nested ones, such as a companion list,
// included). Stateless; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvserver {

class HttpRequest;
class HttpResponse;

class RecordXml {
public:
    static constexpr std::size_t kMaxRecordBytes = 256 * 1024;

    struct Child {
        std::string name;  // local name
        std::string text;  // whole text content
        std::string xml;   // the element serialised
        bool nested = false;  // it holds elements of its own
    };
    using Children = std::vector<Child>;

    // The root's children; nothing when the body is not XML, declares a DTD or its root has
    // another name.
    [[nodiscard]] static std::optional<Children> parse(std::string_view body, std::string_view rootName);
    // The root's children of a request's body, or nothing with the refusal answered (400
    // InvalidArgument; a body over kMaxRecordBytes too).
    [[nodiscard]] static std::optional<Children> fromRequest(const HttpRequest& request, std::string_view rootName,
                                                             HttpResponse& response);
    // The serialised children in order, leaving out those of the name given ("keyid": the
    // server writes its own).
    [[nodiscard]] static std::string join(const Children& children, std::string_view leaveOut);
    // The text of the first child of that name; empty without one.
    [[nodiscard]] static std::string textOf(const Children& children, std::string_view name);
    // A listing document in the namespace: <ListBucketResult xmlns=ns><Name>name</Name>records…
    [[nodiscard]] static std::string listing(const std::string& ns, const std::string& name, const std::string& records);
    // <element>leading children…<keyid>key</keyid></element>; `leading` is XML text.
    [[nodiscard]] static std::string element(const std::string& name, const Children& children, const std::string& key,
                                             const std::string& leading = {});
};

}  // namespace qvserver
