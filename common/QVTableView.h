#pragma once
// The table of the folder screens: a plain table view.

#include "platform/ui/TableView.h"

#include <memory>

namespace qv {

class QVTableView : public pf::TableView {
public:
    using pf::TableView::TableView;

    // Plain style, zero frame.
    static std::shared_ptr<QVTableView> createNewQVTableViewDefault();
};

}  // namespace qv
