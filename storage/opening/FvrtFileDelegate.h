#pragma once
// The folder screen that opens a favourite shortcut's target: it opens folder shortcuts (and
// the folder of a file shortcut) itself, and judges whether a shortcut's target may be
// edited. The file browser's folder screens implement it; the open-file dispatcher holds it
// weakly through its option. Main thread only.

namespace qv {

struct FvrtFileInfo;
class fileInformation;

class FvrtFileDelegate {
public:
    virtual ~FvrtFileDelegate() = default;

    // fvrtFileOpen: — open the folder the shortcut names.
    virtual void fvrtFileOpen(const FvrtFileInfo& shortcut) = 0;
    // editableFvrt: — whether the shortcut's target file may be edited.
    virtual bool editableFvrt(const fileInformation& target) = 0;
};

}  // namespace qv
