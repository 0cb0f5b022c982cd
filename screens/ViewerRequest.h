#pragma once
// What a viewer screen of another room is opened with: the storage facade's openers decide
// every value, and the screen's maker (installed by the screen's room) hands them to the
// screen's initialiser and setters. Each kind reads only the fields named beside it.
// A plain value; main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class MoviePlayer;
}

namespace qv {

class fileInformation;

enum class ViewerKind {
    memoReader,   // MemoEditViewController: displayName, remoteFileUrl (the record's key)
    memoEditor,   // QVMemoEditViewController: record (key, name, time stamp), text
    binderMemo,   // MemoCreateViewController: record
    chatMemo,     // ChatEditViewController: record
    picture,      // PicViewController: record, pictureIndex
    recording,    // sonvikViewController: displayName, localPath, isOffline
    pageImages,   // PdfImageViewController: isUseCache, slide modes, slideFileName, slideFileInfoForSave
    slideImages,  // SlideImageViewController: isUseCache, localPath (the page-file stem, when set)
    moviePlayer,  // QVAVPlayerViewController: isOffline, player
    document,     // DocViewController: record, isEHTML, isReadOnly, isOffline
};

struct ViewerRequest {
    std::shared_ptr<fileInformation> record;
    std::string displayName;
    std::optional<std::string> remoteFileUrl;
    std::optional<std::string> text;
    std::optional<std::string> localPath;
    int64_t pictureIndex = -1;  // -1: not in the list
    bool isUseCache = false;
    bool isEHTML = false;
    bool isReadOnly = false;
    bool isOffline = false;
    bool isSlideMode1 = false;
    bool isSlideMode2 = false;
    bool isSlideMode3 = false;
    std::optional<std::string> slideFileName;
    std::shared_ptr<fileInformation> slideFileInfoForSave;
    std::shared_ptr<pf::MoviePlayer> player;
};

}  // namespace qv
