#pragma once
// The photo viewer: the pictures of the list the hub keeps (picArray), opened at one of them.
// Not built yet: a placeholder screen titled with its name that shows the picture's place in
// the list and the record it was asked to load (it fetches nothing). Main thread only.

#include "screens/PlaceholderScreen.h"

#include <cstdint>
#include <memory>

namespace qv {

class fileInformation;

class PicViewController : public PlaceholderScreen {
public:
    PicViewController() : PlaceholderScreen("PicViewController") {}

    // The record's index in the hub's picture list; -1 when it is not in it.
    void setPicIndex(int64_t index);
    void loadImage(const std::shared_ptr<fileInformation>& record);

    int64_t picIndex() const { return picIndex_; }
    const std::shared_ptr<fileInformation>& loadedRecord() const { return loaded_; }

private:
    void showState();

    int64_t picIndex_ = -1;
    std::shared_ptr<fileInformation> loaded_;
};

}  // namespace qv
