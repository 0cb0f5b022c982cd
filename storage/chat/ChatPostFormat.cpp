/*
 * Writes and reads the names, folders and XML bodies of chat posts. On the way out, makeMarker
 * gives the marker that postName puts around the escaped text, and postBody wraps text and
 * attachment in XML. On the way in, splitName and parseBody undo this. Attachment paths found in
 * posts should pass isOpenableAttachmentPath before attachmentListingFolder is used on them. The
 * helpers at the top keep the slash rules in one place.
 */
#include "storage/chat/ChatPostFormat.h"

#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "common/IdentifierHelpers.h"
#include "common/TextHelpers.h"
#include "common/XmlChildIndex.h"
#include "common/XmlDocument.h"
#include "common/XmlMarkup.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TextUtil.h"

#include <libxml/tree.h>

#include <array>
#include <cstdio>

namespace qv {

namespace {

constexpr std::string_view kChatBodyDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kChatBodyRoot = "chatcontent";
constexpr std::string_view kChatTextElement = "chatdetail";
constexpr std::string_view kChatFileNameElement = "filename";
constexpr std::string_view kChatAttachElement = "attach";
// The legacy form of a Share Folder path some older posts carry, without the leading "/".
constexpr std::string_view kLegacyShareRoot = "共有フォルダ/";

// The name is written without escaping, so it must be a valid element name; only the text goes
// through the CDATA writer.
void appendCdataElement(std::string& out, std::string_view name, std::string_view text) {
    out += '<';
    out += name;
    out += '>';
    XmlMarkup::appendCdata(out, text);
    out += "</";
    out += name;
    out += '>';
}

// March 2024 gives "2024/03", which is two folder levels, year and then month.
std::string chatMonthText(pf::Date date) {
    const pf::DateComponents parts = pf::Calendar().components(date);
    return pf::format("%04ld/%02ld", static_cast<long>(parts.year), static_cast<long>(parts.month));
}

// The path with its root taken off: "Team/Plans" of "/SHAREFOLDER/Team/Plans"; nothing for
// a path under none of the Share Folder roots.
std::optional<std::string_view> belowShareRoot(std::string_view path) {
    for (const std::string_view root : {ChatPostFormat::kShareFileRoot, ChatPostFormat::kShareFolderRoot}) {
        // The "/" after the root is required, so "/SHAREFILEX/a" is not taken for a Share Folder
        // path. "/SHAREFILE/" passes and gives an empty rest.
        if (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/') {
            return path.substr(root.size() + 1);
        }
    }
    if (path.starts_with(kLegacyShareRoot)) return path.substr(kLegacyShareRoot.size());
    return std::nullopt;
}

bool hasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
        // below 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

bool hasOnlyNamedSegments(std::string_view path) {
    // An empty path is a share root alone, which names nothing to open.
    if (path.empty()) return false;
    for (const std::string& segment : pf::split(path, "/")) {
        if (segment.empty() || segment == "." || segment == "..") return false;
    }
    return true;
}

std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// The path without its last component, keeping the "/" before it.
std::string_view parentWithSlash(std::string_view path) {
    // Without the trimming, the parent of "/a/b/" would come out as "/a/b/" itself instead of
    // "/a/".
    const std::string_view trimmed = withoutTrailingSlashes(path);
    const size_t slash = trimmed.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : trimmed.substr(0, slash + 1);
}

std::string joinedWithOneSlash(std::string_view left, std::string_view right) {
    std::string joined(withoutTrailingSlashes(left));
    // A left side of "/" is dropped, since the "/" added below would otherwise make "//a" of "/"
    // and "a".
    if (joined == "/") joined.clear();
    while (right.starts_with('/')) right.remove_prefix(1);
    joined += '/';
    joined += right;
    return joined;
}

}  // namespace

std::optional<std::string> ChatPostFormat::makeMarker(std::string_view deviceID) {
    if (!isAsciiText(deviceID)) {
        std::fprintf(stderr, "quorvane: a chat post needs a device ID in ASCII; this one is not\n");
        return std::nullopt;
    }
    return makePostNameText(kMarkerPrefix, deviceID);
}

std::string ChatPostFormat::nameTextPart(std::string_view text) {
    // The text is cut before it is escaped: the limit counts units of the plain text, and a later
    // cut could fall inside an escape.
    return ProtocolText::urlEncoded(pf::utf16Prefix(text, kNameTextUnits));
}

std::string ChatPostFormat::postName(std::string_view marker, std::string_view text,
                                     const std::optional<std::string>& attachmentPath) {
    // The text "hi" without attachment gives marker, "hi", marker. The second marker is written
    // even then, because splitName needs it to get three pieces.
    std::string name(marker);
    name += nameTextPart(text);
    name += marker;
    if (attachmentPath && !attachmentPath->empty()) name += ProtocolText::urlEncoded(*attachmentPath);
    return name;
}

std::string ChatPostFormat::postFolder(std::string_view roomPath, pf::Date date) {
    // The parts are joined as they are, so the room path must bring its leading "/" and have none
    // at the end: "/Team" in March 2024 gives "/CHATPLAIN/Team/.CHAT./2024/03".
    return std::string(kPostRoot) + std::string(roomPath) + std::string(kChatStore) + chatMonthText(date);
}

std::string ChatPostFormat::monthListingFolder(std::string_view roomPath, pf::Date date) {
    return std::string(kListingRoot) + std::string(roomPath) + std::string(kChatStore) + chatMonthText(date);
}

std::string ChatPostFormat::buildChatContentXML(std::string_view text, std::string_view attachmentPath,
                                                std::string_view fileName) {
    std::string out;
    // The path counts twice because the file name is part of it; 160 leaves room for the markup.
    // This is only a first capacity, and the string can still grow.
    out.reserve(text.size() + attachmentPath.size() * 2 + 160);
    out += kChatBodyDeclaration;
    out += '<';
    out += kChatBodyRoot;
    out += '>';
    appendCdataElement(out, kChatTextElement, text);
    // Only "F" leaves the two elements out. An empty path would write them empty, which is why
    // postBody replaces it with "F".
    if (attachmentPath != kNoAttachment) {
        appendCdataElement(out, kChatFileNameElement, fileName);
        appendCdataElement(out, kChatAttachElement, attachmentPath);
    }
    out += "</";
    out += kChatBodyRoot;
    out += ">\n";
    return out;
}

pf::Bytes ChatPostFormat::postBody(std::string_view text, const std::optional<std::string>& attachmentPath) {
    if (!attachmentPath || attachmentPath->empty()) {
        return encodeTextFileData(buildChatContentXML(text, kNoAttachment, kNoAttachment));
    }
    return encodeTextFileData(buildChatContentXML(text, *attachmentPath, lastPathComponent(*attachmentPath)));
}

std::string ChatPostFormat::attachmentFolder(std::string_view roomPath) {
    return joinedWithOneSlash(joinedWithOneSlash(kShareFileRoot, roomPath), kAttachmentFolderName);
}

ChatPostFormat::NameParts ChatPostFormat::splitName(std::string_view displayName) {
    NameParts parts;
    if (pf::utf16Length(displayName) < kMarkerLength) return parts;
    const std::string marker = pf::utf16Prefix(displayName, kMarkerLength);
    // With marker M, the name "MhiM" splits into "", "hi" and "": the first piece is empty because
    // the name starts with M. If M occurs once more, there are four pieces and the name is not
    // read as a post.
    const std::vector<std::string> pieces = pf::split(displayName, marker);
    if (pieces.size() != 3) return parts;
    parts.text = ProtocolText::urlDecoded(pieces[1]);
    parts.attachmentPath = ProtocolText::urlDecoded(pieces[2]);
    return parts;
}

std::optional<std::vector<std::string>> ChatPostFormat::parseBody(std::string_view bodyText) {
    if (bodyText.empty()) return std::nullopt;
    std::array<std::string, 3> values;  // text, file name, attachment path
    // If the body does not parse, all values stay empty and the result is a single empty text, not
    // nothing.
    if (const auto document = XmlDocument::parse(bodyText)) {
        for (const xmlNode* child = document->rootElement()->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE || !child->name) continue;
            const std::string_view name(reinterpret_cast<const char*>(child->name));
            // An unknown element gets slot 3, which is past the array and is skipped. When an
            // element is repeated, the last one counts.
            const size_t slot = name == kChatTextElement ? 0 : name == kChatFileNameElement ? 1 : name == kChatAttachElement ? 2 : values.size();
            if (slot < values.size()) values[slot] = XmlChildIndex::textOf(child);
        }
    }
    // The file name decides the shape: without one an attachment path is dropped. Callers get one
    // value or three, never two.
    if (values[1].empty()) return std::vector<std::string>{std::move(values[0])};
    return std::vector<std::string>(values.begin(), values.end());
}

bool ChatPostFormat::isDeletedPostName(std::string_view displayName) {
    return displayName.starts_with(kDeletedPostPrefix);
}

std::optional<std::string> ChatPostFormat::deletedPostKey(std::string_view displayName) {
    if (!isDeletedPostName(displayName)) return std::nullopt;
    // The prefix followed by "Team/.CHAT./2024/03/x" gives "/CHATPLAIN/Team/.CHAT./2024/03/x".
    return std::string(kPostRoot) + "/" + std::string(displayName.substr(kDeletedPostPrefix.size()));
}

bool ChatPostFormat::isOpenableAttachmentPath(std::string_view path) {
    const auto below = belowShareRoot(path);
    // The test of below must come first, as it guards the dereference at the end.
    // "/SHAREFILE/Team/../x" fails on its ".." segment.
    return below && !hasControlCharacter(path) && hasOnlyNamedSegments(*below);
}

bool ChatPostFormat::isFolderAttachment(std::string_view path) {
    // The added "/" keeps "/SHAREFOLDERS/x" out. The older root without a leading "/" counts as a
    // file.
    return path.starts_with(std::string(kShareFolderRoot) + "/");
}

// "/SHAREFOLDER/Team/Plans" gives "/SHAREFOLDER/Team", while "/SHAREFILE/Team/a.txt" gives
// "/SHAREFOLDER/Team/". The file result keeps its final "/", the folder result does not.
std::string ChatPostFormat::attachmentListingFolder(std::string_view path) {
    if (isFolderAttachment(path)) return std::string(withoutTrailingSlashes(parentWithSlash(path)));
    const std::string_view folder = parentWithSlash(path);
    const auto below = belowShareRoot(folder);
    if (!below) return std::string(folder);
    return std::string(kShareFolderRoot) + "/" + std::string(*below);
}

// "/a/b/" gives "b", and "/" alone gives an empty name.
std::string ChatPostFormat::lastPathComponent(std::string_view path) {
    const std::string_view trimmed = withoutTrailingSlashes(path);
    const size_t slash = trimmed.rfind('/');
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

}  // namespace qv
