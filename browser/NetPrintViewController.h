#pragma once
// The net-print registration form: registers one file of the storage server with the outside
// print service for today only or 1 to 7 days, optionally under a 4-digit password, once the
// user has agreed to the service's terms. The facade sends the registration and tells the user
// how it went. The file menu makes it with the long-pressed file's record and pushes it; the
// form leaves by popping itself. Main thread only.

#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class fileInformation;

class NetPrintViewController : public QVViewController {
public:
    // The form for the file: uk and fileName from the record's key and display name.
    static std::shared_ptr<NetPrintViewController> createForFile(const fileInformation& record);

    std::string uk;        // the file's server key, named in the request
    std::string fileName;  // shown above the settings

private:
    NetPrintViewController() = default;
};

}  // namespace qv
