#pragma once
// A controller whose view is a table, serving as its data source and delegate.

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace pf {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain) : style_(style) {}

    std::shared_ptr<TableView> tableView();
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelection_ = clears; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated = false) override;

    int64_t numberOfRowsInSection(TableView& /*table*/, int64_t /*section*/) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) override {
        return nullptr;
    }

private:
    TableViewStyle style_;
    bool clearsSelection_ = true;
};

}  // namespace pf
