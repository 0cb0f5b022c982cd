#pragma once
// ChatPostFormat: the one definition of a chat post on the storage server, its writer and its
// readers. A post is a file in its room's folder for the month it was written:
//
//   place  "/CHATPLAIN" + room path + "/.CHAT./" + "yyyy/MM" + "/" + name
//   name   marker + urlEncoded(first 256 UTF-16 units of the text) + marker [+ urlEncoded(path)]
//          marker = "chat" + 32 upper-case hex of MD5("<deviceID> <yyyyMMddHHmmss> QuorvaneClient")
//   body   <?xml version="1.0" encoding="UTF-8"?>LF
//          <chatcontent><chatdetail><![CDATA[text]]></chatdetail>
//            [<filename><![CDATA[last component]]></filename><attach><![CDATA[path]]></attach>]
//          </chatcontent>LF   (one line; then every LF → CR LF, UTF-8)
//
// Other clients read and write the same names and bodies, so every byte here is kept as it is
// (the marker, "F" for no attachment, the escapes, "]]>" split as "]]]]><![CDATA[>").
// The readers take outside bytes: a name that does not split into three pieces carries no
// text and no attachment; a body that is not XML carries an empty text; nothing fails.
// No state; any thread.

#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class ChatPostFormat {
public:
    ChatPostFormat() = delete;

    static constexpr std::string_view kMarkerPrefix = "chat";
    static constexpr size_t kMarkerLength = 36;
    // UTF-16 units of the text carried in the name.
    static constexpr size_t kNameTextUnits = 256;
    // The attachment arguments of buildChatContentXML for a post without one.
    static constexpr std::string_view kNoAttachment = "F";
    // A listing entry of this prefix stands for a deleted post: the rest of its name is the
    // post's key without "/CHATPLAIN/".
    static constexpr std::string_view kDeletedPostPrefix = "DELETEED_RESNAME_CHATPLAIN_";
    static constexpr std::string_view kPostRoot = "/CHATPLAIN";
    static constexpr std::string_view kListingRoot = "/CHATROOM";
    static constexpr std::string_view kChatStore = "/.CHAT./";
    // A body of this many UTF-16 units or more (markup counted) is neither sent nor read.
    static constexpr size_t kMaxBodyUnits = 100'000;
    static constexpr std::string_view kAttachmentFolderName = "Attachment_Folder";
    static constexpr std::string_view kShareFileRoot = "/SHAREFILE";
    static constexpr std::string_view kShareFolderRoot = "/SHAREFOLDER";

    // ---- writing
    // A new marker for a post written now by the device; nothing (and a line on standard
    // error) for a device ID that is not ASCII, whose digest other clients would not make.
    [[nodiscard]] static std::optional<std::string> makeMarker(std::string_view deviceID);
    // The text part of the name: at most 256 units, never half a surrogate pair, escaped.
    [[nodiscard]] static std::string nameTextPart(std::string_view text);
    // The post's file name; an empty or absent path gives a post without attachment.
    [[nodiscard]] static std::string postName(std::string_view marker, std::string_view text,
                                              const std::optional<std::string>& attachmentPath);
    // "/CHATPLAIN" + room + "/.CHAT./" + the month of `date` (device zone), unescaped.
    [[nodiscard]] static std::string postFolder(std::string_view roomPath, pf::Date date);
    // "/CHATROOM" + room + "/.CHAT./" + the month of `date`: where the month is listed.
    [[nodiscard]] static std::string monthListingFolder(std::string_view roomPath, pf::Date date);
    // The serialised body before the line ends are widened; "F" as path writes no attachment.
    [[nodiscard]] static std::string buildChatContentXML(std::string_view text, std::string_view attachmentPath,
                                                         std::string_view fileName);
    // The bytes sent: the body of the text and attachment (none: empty or absent), LF → CR LF.
    [[nodiscard]] static pf::Bytes postBody(std::string_view text, const std::optional<std::string>& attachmentPath);
    // The room's attachment folder: "/SHAREFILE" + room + "/Attachment_Folder", one "/" at each joint.
    [[nodiscard]] static std::string attachmentFolder(std::string_view roomPath);

    // ---- reading
    struct NameParts {
        std::optional<std::string> text;            // nothing: not a post name, or no decoding
        std::optional<std::string> attachmentPath;  // "" for a post without attachment
    };
    // The name split at every occurrence of its first 36 characters: three pieces make a post.
    [[nodiscard]] static NameParts splitName(std::string_view displayName);
    // parseeChatTextXMLString: nothing for an empty text; [text] or [text, file name, path].
    [[nodiscard]] static std::optional<std::vector<std::string>> parseBody(std::string_view bodyText);
    [[nodiscard]] static bool isDeletedPostName(std::string_view displayName);
    // The key of the post a deleted-post entry stands for; nothing for another name.
    [[nodiscard]] static std::optional<std::string> deletedPostKey(std::string_view displayName);

    // ---- attachments named by posts (other users write them)
    // Only a Share Folder path ("/SHAREFILE/…", "/SHAREFOLDER/…", the older "共有フォルダ/…")
    // with no empty, "." or ".." segment and no control character is ever opened.
    [[nodiscard]] static bool isOpenableAttachmentPath(std::string_view path);
    [[nodiscard]] static bool isFolderAttachment(std::string_view path);
    // The folder listed to find the attachment: a folder's parent; a file's folder with its
    // root written "/SHAREFOLDER". Only for openable paths.
    [[nodiscard]] static std::string attachmentListingFolder(std::string_view path);
    [[nodiscard]] static std::string lastPathComponent(std::string_view path);
};

}  // namespace qv
