#pragma once
// What a table shows: sections, rows, a cell per row, titles, and editing of rows.

#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int64_t numberOfSectionsInTableView(TableView& /*table*/) { return 1; }
    virtual int64_t numberOfRowsInSection(TableView& table, int64_t section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath indexPath) = 0;
    // Empty: no title.
    virtual std::string titleForHeaderInSection(TableView& /*table*/, int64_t /*section*/) { return {}; }
    virtual std::string titleForFooterInSection(TableView& /*table*/, int64_t /*section*/) { return {}; }
    virtual bool canEditRowAtIndexPath(TableView& /*table*/, IndexPath /*indexPath*/) { return true; }
    // A person confirmed deleting (or inserting) the row: update the data, then tell the table.
    virtual void commitEditingStyle(TableView& /*table*/, TableViewCellEditingStyle /*style*/, IndexPath /*indexPath*/) {}
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& /*table*/) { return {}; }
    virtual int64_t sectionForSectionIndexTitle(TableView& /*table*/, const std::string& /*title*/, int64_t index) {
        return index;
    }
};

}  // namespace pf
