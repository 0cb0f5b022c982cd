#include "browser/NetPrintViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"

namespace qv {

std::shared_ptr<NetPrintViewController> NetPrintViewController::createForFile(const fileInformation& record) {
    std::shared_ptr<NetPrintViewController> form(new NetPrintViewController());
    form->uk = fileInformation::textOf(record.uk);
    form->fileName = fileInformation::textOf(record.displayName);
    return form;
}

}  // namespace qv
