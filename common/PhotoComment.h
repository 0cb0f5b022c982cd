#pragma once
// The title and comment of a photo, kept in its own JPEG file as a small XML document in the
// EXIF user comment:
//
//   <?xml version="1.0" encoding="UTF-8"?>\n
//   <ImageDescription><name>84 101</name><description/></ImageDescription>\n
//
// Each text is written as its UTF-16 code units in decimal, separated by single blanks, so the
// stored XML is plain ASCII whatever the language.

#include "platform/foundation/Types.h"

#include <array>
#include <optional>
#include <string>

namespace qv {

// [title, comment]
using PhotoCommentTexts = std::array<std::string, 2>;

// New image data whose EXIF user comment holds the title and the comment; everything else of
// the file is kept, and the compressed picture is copied as it is. nullopt when the data is
// not an image whose metadata can be written.
std::optional<pf::Bytes> setPhotoComment(const pf::Bytes& jpeg, const std::string& title, const std::string& comment);

// The XML text of the format for a title and a comment.
std::string buildPhotoCommentXml(const std::string& title, const std::string& comment);

// "Te" → "84 101"; the empty text gives the empty text.
std::string encodeCodeUnits(const std::string& text);
// "84 101" → "Te"; each piece's leading digits give a unit (none: 0), low 16 bits kept.
std::string decodeCodeUnits(const std::string& text);

// [title, comment] from the XML (CR LF → LF); nullopt only for the empty text. Text that is
// not XML gives two empty texts. Entities are never expanded and nothing is fetched.
std::optional<PhotoCommentTexts> parsePhotoCommentXml(const std::string& text);

// [title, comment] of an image: from the EXIF user comment, else the XP comment; nullopt when
// neither holds anything.
std::optional<PhotoCommentTexts> readPhotoComment(const pf::Bytes& jpeg);

}  // namespace qv
