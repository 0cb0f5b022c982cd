#pragma once
// The items a file list offers on a long press on a file: a pure decision from the file's
// kind and place, its lock and rights, the edition's switches and the server policy in the
// per-user record. Items are their localised titles, in display order; the list dispatches
// on the chosen title. Main thread.

#include <string>
#include <vector>

namespace qv {

class AppConfig;
class ConfigInfo;
class fileInformation;

class FileLongPressMenu {
public:
    FileLongPressMenu() = delete;

    // disabled: the list is in its disabled mode; inSharedFolder: it shows a share folder;
    // editable: the list opens this file for editing. A missing per-user record counts as
    // one that allows nothing it governs (mail, handing to other applications, own locks).
    static std::vector<std::string> items(const AppConfig& config, const ConfigInfo* settings, bool disabled,
                                          bool inSharedFolder, const std::string& tabID,
                                          const fileInformation& record, bool editable);
};

}  // namespace qv
