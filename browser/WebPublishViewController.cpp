#include "browser/WebPublishViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"

namespace qv {

std::shared_ptr<WebPublishViewController> WebPublishViewController::createForFile(const fileInformation& record) {
    std::shared_ptr<WebPublishViewController> form(new WebPublishViewController());
    form->fileUrl = fileInformation::textOf(record.uk);
    return form;
}

}  // namespace qv
