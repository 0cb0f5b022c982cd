/*
 * Builds a plain-style table whose frame starts empty.
 */
#include "common/QVTableView.h"

namespace qv {

std::shared_ptr<QVTableView> QVTableView::createNewQVTableViewDefault() {
    return std::make_shared<QVTableView>(pf::Rect(), pf::TableViewStyle::Plain);
}

}  // namespace qv
