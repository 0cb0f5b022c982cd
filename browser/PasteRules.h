#pragma once
// Whether the held item (the hub's paste slot) is offered for pasting into the folder a
// folder screen shows, and whether the paste may run there. A source is offered only on
// screens titled like the one it was taken on (the file areas' screen takes any source);
// a cut folder never into itself, below itself or its own parent, a cut file never into its
// own folder; only shortcuts into the favourites; a Share Folder folder moves only within
// its own share folder. No state; main thread.

#include <memory>

namespace qv {

class DirectoryBaseViewController;
class fileInformation;

class PasteRules {
public:
    // screen: the screen pasting (a plain reference; it outlives the rules).
    explicit PasteRules(const DirectoryBaseViewController& screen) : screen_(screen) {}

    // The folder menu offers "button_paste" (folder: the folder shown).
    [[nodiscard]] bool canShowPasteInDir(const fileInformation* folder) const;
    // The paste item is enabled and the paste may run.
    [[nodiscard]] bool canPasteInDir(const fileInformation* folder) const;
    // The hub's paste slot.
    [[nodiscard]] static std::shared_ptr<fileInformation> heldItem();

private:
    bool isOwnPlaceOfCutItem(const fileInformation& folder, const fileInformation& source) const;

    const DirectoryBaseViewController& screen_;
};

}  // namespace qv
