#pragma once
// Where a slide list is saved and the one synchronous upload (type 12) that saves it:
//
//   new list   (mode 1, or the slide viewer's save-as)  POST, "x-xqs-editpermission: 1",
//              no time stamp; the display name as the caller gives it
//   overwrite  (mode 3, or the slide viewer's save)     PUT to the list's key, "x-xqs-uptype: 0",
//              the list's display name, time stamp and edit permission
//   replace    (the answer "yes" after result 5)        PUT to the same path, "x-xqs-uptype: 0",
//              no time stamp, so the server takes it whatever it holds
//
// The upload layer adds "?md5=…&size=…". Answers the result code (1 success, 5 a file of that
// name exists or is locked, 11 too large: the upload layer has said so). No state; main thread
// (the upload waits there, turning the main loop).

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class fileInformation;

class SlideListUpload {
public:
    SlideListUpload() = delete;

    static constexpr int64_t kUploadType = 12;
    static constexpr const char* kNewListEditPermission = "1";

    struct Target {
        std::string serverPath;  // not yet escaped
        std::string displayName;
        // The list replaced, for its time stamp and edit permission; nullptr for a new list.
        std::shared_ptr<fileInformation> replaced;
        // The list is written over whatever the server holds (no time stamp is sent).
        bool forced = false;
    };

    // Mode 1: the chosen folder's "/FOLDER/…" path read in the file space "/FILE/…"; the display
    // name is the path as it was chosen.
    static Target newList(const std::string& slideFileName);
    // The slide viewer's save-as: `name` beside the open list, in its file space.
    static Target newListBeside(const fileInformation& openList, const std::string& name);
    // Mode 3 and the slide viewer's save: over the list itself.
    static Target overwrite(const std::shared_ptr<fileInformation>& list);
    // After result 5: the same path written over.
    static Target forcedOver(Target target);

    [[nodiscard]] static int64_t send(const std::string& xml, const Target& target);
};

}  // namespace qv
