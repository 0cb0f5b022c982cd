/*
 * Creates the table as the controller's view, makes the controller its data source and delegate,
 * and passes editing changes on to it.
 */
#include "platform/ui/TableViewController.h"

namespace pf {

// The cast is unchecked, so an override of loadView must also install a TableView.
std::shared_ptr<TableView> TableViewController::tableView() { return std::static_pointer_cast<TableView>(view()); }

void TableViewController::loadView() {
    auto table = std::make_shared<TableView>(Screen::main().bounds(), style_);
    auto self = std::static_pointer_cast<TableViewController>(shared_from_this());
    table->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!clearsSelection_) return;
    auto table = tableView();
    // The paths come back as a copy, so deselecting does not disturb the loop.
    for (const auto& path : table->indexPathsForSelectedRows()) table->deselectRowAtIndexPath(path, animated);
}

void TableViewController::setEditing(bool editing, bool animated) {
    ViewController::setEditing(editing, animated);
    tableView()->setEditing(editing, animated);
}

}  // namespace pf
