#pragma once
// One undo/redo command of an editing surface: a shape that was added (type 0: undoing removes
// it) or deleted (type 1: undoing puts it back on top). Applying a command flips its type, so
// the same command serves the undo and the redo after it. Main thread only.

#include <cstdint>
#include <memory>

namespace qv {

class PSDrawItem;

class PSUnitUndoRedo {
public:
    static constexpr int32_t kAdd = 0;
    static constexpr int32_t kDelete = 1;

    static std::shared_ptr<PSUnitUndoRedo> createNewControlForAdd(std::shared_ptr<PSDrawItem> shape) {
        return std::make_shared<PSUnitUndoRedo>(kAdd, std::move(shape));
    }
    static std::shared_ptr<PSUnitUndoRedo> createNewControlForDelete(std::shared_ptr<PSDrawItem> shape) {
        return std::make_shared<PSUnitUndoRedo>(kDelete, std::move(shape));
    }

    PSUnitUndoRedo(int32_t type, std::shared_ptr<PSDrawItem> shape) : cmdType(type), cmdObj(std::move(shape)) {}

    int32_t cmdType;
    std::shared_ptr<PSDrawItem> cmdObj;
};

}  // namespace qv
