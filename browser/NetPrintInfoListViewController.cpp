#include "browser/NetPrintInfoListViewController.h"

#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "storage/NetPrintInfo.h"

namespace qv {

NetPrintInfoListViewController::NetPrintInfoListViewController() : PlaceholderScreen("NetPrintInfoListViewController") {}

void NetPrintInfoListViewController::viewWillAppear(bool animated) {
    PlaceholderScreen::viewWillAppear(animated);
    std::vector<std::string> lines;
    if (auto hub = commonAppDelegate::calDataManger()) {
        for (const auto& info : hub->netprintArray) {
            if (info) lines.push_back(info->fileName.value_or(""));
        }
    }
    setDetailLines(std::move(lines));
}

}  // namespace qv
