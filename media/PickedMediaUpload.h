#pragma once
// The hand-over of photo and movie files to the persisted upload queue, shared by the main
// menu's photo import, the album's picked items and the album's camera movies.
//
// Each file goes into the album's upload folder (the chosen one, else today's date folder under
// "/FOLDER/Photos", worked out anew for each item so that a hand-over crossing midnight follows
// the date) under a time-form name of PhotoFileNames with "jpg" or "mov", upload type 5. The
// queue writes the command naming the file's new place before it moves the file there: killed
// at any instant, the file is where it was or queued, never neither. A missing file is skipped.
//
// Any thread: it touches no screen, only the settings, the path operations and the queue. The
// album hands each pick to a process-wide serial queue ("picked-media"), which works on its own
// copy of the items and ends its work whether or not the screen is still there.

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class PickedMediaUpload {
public:
    // The upload type of a photo or movie handed over as a file.
    static constexpr int64_t kFileUploadType = 5;

    PickedMediaUpload() = delete;

    // Hands each picked item (the photo picker's dictionaries: "UIImagePickerControllerMediaURL",
    // "…MediaType", "…CreateDate") over in order; a photo is named "jpg", anything else "mov".
    static void doUploadTask(const std::vector<pf::Value>& finishInfo);

    // Hands one local file over under a new name with the extension; false when the file is
    // missing, no one is signed in or the queue refused it (the file then stays where it was).
    // doUploadTask on the process-wide serial queue, over the items given (a copy of them).
    static void doUploadTaskInBackground(std::vector<pf::Value> finishInfo);
    // Waits until every hand-over queued so far has ended (tests; the end of the process).
    static void waitForBackgroundTasks();

    static bool handOverFile(const std::string& localFile, const std::string& extension,
                             const std::optional<pf::Date>& createDate);
};

}  // namespace qv
