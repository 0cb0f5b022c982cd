#pragma once
// Told of a tap on an enabled row of a table action sheet (with a cancel row, the first added
// entry has index 1). The delegate reads the row's title and closes the sheet itself.

#include <cstdint>

namespace qv {

class QVActionSheet;

class QVActionSheetDelegate {
public:
    virtual ~QVActionSheetDelegate() = default;
    virtual void selectQVActionSheet(QVActionSheet& sheet, int64_t didDismissWithButtonIndex) = 0;
};

}  // namespace qv
