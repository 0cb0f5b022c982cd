#pragma once
// libxml2 takes texts as unsigned characters: the cast, in one place, for the sources that
// call libxml2 directly (public headers stay free of libxml2).

#include <libxml/xmlstring.h>

#include <string>

namespace qv {

inline const xmlChar* xmlText(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
inline const xmlChar* xmlText(const std::string& text) { return xmlText(text.c_str()); }

}  // namespace qv
