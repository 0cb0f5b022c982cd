#pragma once
// The web-link form: the user chooses for how many days and how many downloads a file is
// published and asks the server for the download address; on success the result screen is
// pushed over the form. The file menu makes it with the long-pressed file's record and pushes
// it. Main thread only.

#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class fileInformation;

class WebPublishViewController : public QVViewController {
public:
    // The form for the file: fileUrl from the record's key.
    static std::shared_ptr<WebPublishViewController> createForFile(const fileInformation& record);

    std::string fileUrl;  // the file's server key; escaped as a server path for the request

private:
    WebPublishViewController() = default;
};

}  // namespace qv
