#pragma once
// The companion picker: the chosen users of a schedule event (user type 0, companions) or its
// substitute owner (user type 1). The editor presents it as the root of a new navigation
// controller; "button_add" / "button_select" pushes the phone book's department list (through
// CompanionPickSeam), whose user list hands the chosen users back through didSelectUser. A
// swipe deletes a row. "word_close" always reports the list (companions: all of them; the
// substitute: the first, or null) and dismisses: there is no cancel. Main thread only.

#include "calendar/CompanionDelegate.h"
#include "storage/phonebook/CompanionPickSeam.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {
class TableView;
}  // namespace pf

namespace qv {

class CompanionViewController : public pf::ViewController,
                                public pf::TableViewDataSource,
                                public pf::TableViewDelegate,
                                public CompanionPickTarget {
public:
    using Companions = std::vector<std::shared_ptr<CompanionInfo>>;
    static constexpr int64_t kCompanions = 0;
    static constexpr int64_t kSubstitute = 1;
    static constexpr double kRowHeight = 44;

    static std::shared_ptr<CompanionViewController> initWithCompanion(const Companions& companions);
    // The blank record (or none) lists nobody.
    static std::shared_ptr<CompanionViewController> initWithSubstitution(const std::shared_ptr<CompanionInfo>& substitute);
    ~CompanionViewController() override;

    void setCompanionDelegate(std::weak_ptr<CompanionDelegate> delegate) { companionDelegate_ = std::move(delegate); }
    void loadView() override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    void addNewCompanion();
    void backToEventEditView();
    void didSelectUser(const std::vector<std::shared_ptr<CompanionInfo>>& records) override;
    int64_t userType() const override { return userType_; }

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void commitEditingStyle(pf::TableView& table, pf::TableViewCellEditingStyle style, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    pf::TableViewCellEditingStyle editingStyleForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    const Companions& tableViewDataSource() const { return tableViewDataSource_; }
    const std::shared_ptr<pf::TableView>& companionTableView() const { return companionTableView_; }

private:
    CompanionViewController(int64_t userType, Companions listed);

    int64_t userType_;
    Companions tableViewDataSource_;
    std::shared_ptr<pf::TableView> companionTableView_;
    std::weak_ptr<CompanionDelegate> companionDelegate_;
};

}  // namespace qv
