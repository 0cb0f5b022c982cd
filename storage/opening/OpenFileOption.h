#pragma once
// The option of opening a file: switches and texts by key (a switch is on when its text is
// "1"), and the two objects some callers give. The dispatcher may add a switch, so callers
// share it by pointer. A plain value; main thread.

#include "platform/foundation/Types.h"

#include <memory>
#include <string_view>

namespace qv {

class FvrtFileDelegate;
class fileInformation;

struct OpenFileOption {
    static constexpr std::string_view kAlertShowedLockingReadonlyOpen = "AlertShowedLockingReadonlyOpen";
    static constexpr std::string_view kWillOpenCalendarLogFile = "willOpenCalendarLogFile";
    static constexpr std::string_view kWillOpenFvrtFile = "willOpenFvrtFile";
    static constexpr std::string_view kWillOpenChatTempFile = "willOpenChatTempFile";
    static constexpr std::string_view kIsFvrtFileOpenUpFolder = "isFvrtFileOpenUpFolder";
    static constexpr std::string_view kIsFvrtFileOpenOtherApp = "isFvrtFileOpenOtherApp";
    static constexpr std::string_view kIsOpenSlideFile = "isOpenSlideFile";
    static constexpr std::string_view kIsSlideMode1 = "isSlideMode1";
    static constexpr std::string_view kIsSlideMode2 = "isSlideMode2";
    static constexpr std::string_view kIsSlideMode3 = "isSlideMode3";
    static constexpr std::string_view kSlideFileName = "slideFileName";
    static constexpr std::string_view kIsHiddenDialogWhenOpenLockedFile = "isHiddenDialogWhenOpenLockedFile";

    pf::StringMap texts;
    std::weak_ptr<FvrtFileDelegate> fvrtdelegate;               // "fvrtdelegate"
    std::shared_ptr<fileInformation> slideFileInfoForSave;      // "slideFileInfoForSave"

    bool isOn(std::string_view key) const { return pf::optionIsOn(&texts, key); }
    std::string text(std::string_view key) const { return pf::optionValue(&texts, key); }
};

}  // namespace qv
