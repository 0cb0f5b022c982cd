#pragma once
// What the list dialogs share: a dialog whose content is a title line above a table of rows,
// each with a tick button at its left, and the buttons OK (index 0) and Cancel (index 1). The
// table is as high as all its rows and does not scroll, so the panel grows with the list.
// Rows answer no selection: only the tick buttons change the choice. Main thread only.
//
// Cells hold their parts by tag: kTextTag the text, kTickTag the tick button.
// Make dialogs with the subclasses' create(), which wires the table to the dialog.

#include "common/PlovikAlertView.h"

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class Label;
class TableView;
class TableViewCell;
}  // namespace pf

namespace qv {

class ListSelectDialog : public PlovikAlertView, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr double kWidth = 280;
    static constexpr double kRowHeight = 44;
    static constexpr int64_t kTextTag = 313;
    static constexpr int64_t kTickTag = 314;

    void setTitle(const std::string& title);
    // Keeps the entries and sizes the content to them; call before show.
    void changeDataArrayQV(std::vector<std::string> entries);
    // The same, under the name another screen calls it by.
    void changeDataArrayKD(std::vector<std::string> entries) { changeDataArrayQV(std::move(entries)); }

    const std::vector<std::string>& dataArrayQV() const { return dataArrayQV_; }
    // The owner's list kept beside the entries (for example the numbers behind them); never read.
    const std::vector<pf::Value>& dataArrayIndexArray() const { return dataArrayIndexArray_; }
    void setDataArrayIndexArray(std::vector<pf::Value> values) { dataArrayIndexArray_ = std::move(values); }
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::TableView>& tableview() const { return tableview_; }

    // Touch-up-inside action of every tick button: finds its row (scanning from row 0) and ticks.
    void clickBtn(pf::Button& button);

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;

protected:
    ListSelectDialog();
    // Table rows before the first entry (the select-all row).
    virtual int64_t leadingRows() const { return 0; }
    virtual void tickRow(int64_t row) = 0;
    // Makes the table report to this dialog; create() calls it once the dialog is shared.
    void attachTable();

    // A new cell: the text label and the tick button (images without or with ".png").
    std::shared_ptr<pf::TableViewCell> makeCell(const std::string& identifier, bool pngNames, double textHeight = kRowHeight);
    // The reused cell of that identifier, or a new one.
    std::shared_ptr<pf::TableViewCell> cellFor(pf::TableView& table, const std::string& identifier, bool pngNames,
                                               double textHeight = kRowHeight);
    static std::shared_ptr<pf::Label> textOf(pf::TableViewCell& cell);
    static std::shared_ptr<pf::Button> tickOf(pf::TableViewCell& cell);
    // Text, font and background of a row showing an entry.
    static void showEntry(pf::TableViewCell& cell, const std::string& text, const pf::Color& background);

    std::vector<std::string> dataArrayQV_;
    std::vector<pf::Value> dataArrayIndexArray_;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<pf::TableView> tableview_;
};

// The row numbers a list dialog keeps, in the order they were ticked.
bool containsRow(const std::vector<int64_t>& rows, int64_t row);
// Removes the row when present, else appends it.
void toggleRow(std::vector<int64_t>& rows, int64_t row);

}  // namespace qv
