/*
 * Reuses the base class's cell building with its own identifier and fixed frames.
 */
#include "memo/QVBinderMemoCell.h"

#include "config/CommonAppConfig.h"

namespace qv {

std::shared_ptr<QVBinderMemoCell> QVBinderMemoCell::folderListCellFromTableView(
    pf::TableView& table, const std::string& time, const std::string& nameAndPhone,
    const std::string& /*accessImageName*/, OptionAction action, int64_t btnTag) {
    // The cast relies on the identifier being used for this class alone, as a pooled cell comes
    // back under the base type.
    return std::static_pointer_cast<QVBinderMemoCell>(build(
        table, kMemoReuseIdentifier, [] { return std::make_shared<QVBinderMemoCell>(); }, time, nameAndPhone,
        std::move(action), btnTag));
}

QVBinderViewCell::Frames QVBinderMemoCell::framesFor(double /*tableWidth*/) const {
    // The table's width is ignored: a screen 390 wide gives labels of 360.
    return {CommonAppConfig::getScreenWidth() - 30, 280};
}

}  // namespace qv
