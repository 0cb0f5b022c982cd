#pragma once
// The program's own action sheet: a rounded panel that slides up from the bottom of the window
// over a dimmed screen and lists its buttons as table rows, under an optional gray title and
// after an optional red cancel row (row 0). A disabled row is drawn half transparent and does
// nothing when tapped. Main thread only.
//
// made → rows added → show (on the window, panel slides in over 0.35 s) → the delegate hears
// a tap and calls close (panel slides out, then the sheet leaves the window). The cancel row
// closes the sheet without telling the delegate; touches outside the panel do nothing. The
// layout is computed once, in show, from the screen size.

#include "common/QVActionSheetButton.h"
#include "common/QVActionSheetDelegate.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class TableView;
}  // namespace pf

namespace qv {

class QVLabel;

class QVActionSheet : public pf::View, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kMargin = 8;
    static constexpr double kSlideSeconds = 0.35;
    static constexpr double kTallScreenRaise = 28;

    // An empty title or cancel title leaves that part out.
    static std::shared_ptr<QVActionSheet> initWithTitle(const std::string& title,
                                                        std::weak_ptr<QVActionSheetDelegate> delegate,
                                                        const std::string& cancelButtonTitle);

    // Appends a row and answers 1 (not its index); an empty title adds nothing and answers -1.
    int64_t addButtonWithTitle(const std::string& title, bool enabled);
    // nullopt for an index beyond the rows.
    std::optional<std::string> buttonTitleAtIndex(int64_t index) const;
    void show();
    void close();

    const std::vector<QVActionSheetButton>& dataArray() const { return dataArray_; }
    bool isHaveTitle() const { return isHaveTitle_; }
    bool isHaveCancel() const { return isHaveCancel_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<QVLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<pf::View>& sheetView() const { return sheetView_; }
    const std::shared_ptr<pf::View>& firstLineView() const { return firstLineView_; }

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

private:
    QVActionSheet(const std::string& title, std::weak_ptr<QVActionSheetDelegate> delegate,
                  const std::string& cancelButtonTitle);
    double rowsHeight() const { return kRowHeight * static_cast<double>(dataArray_.size()); }

    std::weak_ptr<QVActionSheetDelegate> delegateQV_;
    std::shared_ptr<pf::TableView> tableView_;
    std::vector<QVActionSheetButton> dataArray_;
    bool isHaveTitle_ = false;
    bool isHaveCancel_ = false;
    std::shared_ptr<QVLabel> titleLabel_;
    std::shared_ptr<pf::View> backgroundView_;
    std::shared_ptr<pf::View> sheetView_;
    std::shared_ptr<pf::View> firstLineView_;
};

}  // namespace qv
