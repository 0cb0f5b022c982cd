#pragma once
// The last steps of handing a file to another application: once the open-in copy is on disk,
// a document-interaction controller is made for it, kept alive by the application delegate,
// given the run-time settings as its delegate (they delete the copy and let the controller go
// when the hand-over ends), and its open-in menu is shown from the view the delegate
// designates. When no application takes the file, an error alert names the kind of file.
//
// Main thread only.

#include <string>

namespace qv {

class OpenInHandOver {
public:
    OpenInHandOver() = delete;

    // `exportFile` is the local copy offered, `displayName` the record's name (it picks the
    // alert's text). False when the menu could not be shown (the alert is up then).
    static bool presentOpenInMenu(const std::string& exportFile, const std::string& displayName);
};

}  // namespace qv
