#pragma once
// The account information screen: the signed-in account (company code, user ID, user name,
// space used of the quota, device ID), the cache and automatic sign-out switches (shown, not
// touchable), the application version, and with net print its notice page and the list of
// registrations. It changes nothing; every appearance reloads and re-lays out.
//
// The device ID is a selectable text view whose font starts at 16 points and shrinks one point
// at a time while the text needs 40 points or more, stopping at 8.
// Main thread only.

#include "screens/QVViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class ScrollView;
class Switch;
class TextView;
class View;
}  // namespace pf

namespace qv {

class QVBackView;
class QVLabel;

class InformationViewController : public QVViewController {
public:
    static constexpr double kRowHeight = 40;
    static constexpr double kDeviceIdStartFont = 16;
    static constexpr double kDeviceIdSmallestFont = 8;

    static std::shared_ptr<InformationViewController> create();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void refreshData();
    void refreshView();
    // Pushes the net-print list.
    void viewNetPrint();
    // Opens the net-print service's notice page in the browser; nothing without its host.
    void viewNetPrintNotify();
    void handleTap();

    // ---- for the tests
    const std::shared_ptr<QVBackView>& backView1() const { return backView1_; }
    const std::shared_ptr<pf::TextView>& deviceIDLabelContent() const { return deviceIDLabelContent_; }
    const std::shared_ptr<QVLabel>& spaceLabelContent() const { return values_[kSpaceRow]; }
    const std::shared_ptr<QVLabel>& versionLabelContent() const { return versionLabelContent_; }
    const std::shared_ptr<pf::Switch>& cacheSwitch() const { return cacheSwitch_; }
    const std::shared_ptr<pf::Switch>& autoSignOutSwitch() const { return autoSignOutSwitch_; }
    const std::shared_ptr<pf::View>& lastPanel() const;
    // The row labels' keys of the visible account rows, top to bottom.
    std::vector<std::string> visibleRowKeys() const;

private:
    enum Row : size_t { kCompanyRow, kUserIdRow, kUserNameRow, kSpaceRow, kDeviceRow, kRowCount };

    InformationViewController() = default;
    void buildAccountRows();
    std::shared_ptr<pf::Switch> buildSwitchPanel(const std::string& key, std::shared_ptr<pf::View>& panel);
    void buildVersionPanel();
    void buildNetPrintPanels();
    bool rowShown(size_t row) const;
    double layOutAccountRows(double top);
    void fitDeviceID(double rowTop);

    std::shared_ptr<pf::ScrollView> mainScroll_;
    std::shared_ptr<QVLabel> accountLabel_;
    std::shared_ptr<QVBackView> backView1_;
    std::vector<std::shared_ptr<QVLabel>> labels_;
    std::vector<std::shared_ptr<QVLabel>> values_;
    std::shared_ptr<pf::TextView> deviceIDLabelContent_;
    double labelColumnWidth_ = 0;
    std::shared_ptr<pf::Switch> cacheSwitch_;
    std::shared_ptr<pf::View> backView2_;
    std::shared_ptr<pf::Switch> autoSignOutSwitch_;
    std::shared_ptr<pf::View> backView3_;
    std::shared_ptr<QVLabel> versionLabel_;
    std::shared_ptr<QVLabel> versionLabelContent_;
    std::shared_ptr<pf::View> backView4_;
    std::shared_ptr<QVLabel> netprintLabel_;
    std::shared_ptr<pf::View> backView5_;
    std::shared_ptr<pf::View> backView6_;
};

}  // namespace qv
