#pragma once
// Text written into XML by hand: character data escaped for "&", "<" and ">", and CDATA
// sections, which cannot hold "]]>" (such a text is split over two sections).

#include <string>
#include <string_view>

namespace qv::XmlMarkup {

// Appends text as element content: "&", "<" and ">" escaped, everything else as it is.
void appendEscaped(std::string& out, std::string_view text);

// Appends text as one CDATA section, or several where the text holds "]]>": each "]]>" ends
// a section after its "]]" and the next section begins with its ">".
void appendCdata(std::string& out, std::string_view text);

}  // namespace qv::XmlMarkup
