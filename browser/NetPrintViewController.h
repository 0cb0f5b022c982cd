#pragma once
// The net-print registration form: registers one file of the storage server with the outside
// print service for today only or 1 to 7 days, optionally under a 4-digit password, once the
// user has agreed to the service's terms. The facade sends the registration and tells the user
// how it went. The file menu makes it with the long-pressed file's record and pushes it; the
// form leaves by popping itself (cancel, or OK after its checks, before the request).
//
// Every appearance resets the days to today and the password switch to off; the agreement
// switch starts off and OK is enabled exactly while it is on. The password field is masked,
// takes at most 4 characters and gives up the keyboard at 4. Main thread only.

#include "common/PlovikAlertViewDelegate.h"
#include "screens/QVViewController.h"

#include "platform/ui/TextFieldDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class Button;
class ScrollView;
class Switch;
class TextField;
}  // namespace pf

namespace qv {

class FormPickerDialog;
class QVBackView;
class QVLabel;
class fileInformation;

class NetPrintViewController : public QVViewController, public PlovikAlertViewDelegate, public pf::TextFieldDelegate {
public:
    static constexpr int64_t kDaysDialogTag = 1;
    static constexpr int64_t kMaxDays = 7;
    static constexpr size_t kPasswordLength = 4;
    static constexpr double kRowHeight = 40;
    static constexpr std::string_view kTermsPage = "%@/Web/NetPrint/licence_smart.html";

    // The form for the file: uk and fileName from the record's key and display name.
    static std::shared_ptr<NetPrintViewController> createForFile(const fileInformation& record);

    std::string uk;        // the file's server key, named in the request
    std::string fileName;  // shown above the settings

    // 0: "word_today_now"; n: "custom_how_much_days" with n.
    static std::string periodString(int64_t days);
    // Exactly 4 decimal digits (leading zeros count).
    static bool isFourDigitNumber(const std::string& text);

    // ---- actions
    void selectPeriod();
    void switchNeedPasswordClick();
    void clickAgreeSwitch();
    void agreementButtonClicked();
    void cancel();
    void createLink();
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;
    void textFieldTextDidChange();
    void refreshData();
    void refreshView();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // ---- state and controls, for the tests
    bool needPassword() const { return needPassword_; }
    uint64_t period() const { return period_; }
    const std::string& password() const { return password_; }
    const std::shared_ptr<pf::Button>& daysBtn() const { return daysBtn_; }
    const std::shared_ptr<pf::Switch>& passSetSwitch() const { return passSetSwitch_; }
    const std::shared_ptr<pf::TextField>& passField() const { return passField_; }
    const std::shared_ptr<pf::Switch>& agreeSwitch() const { return agreeSwitch_; }
    const std::shared_ptr<pf::Button>& agreeBtn() const { return agreeBtn_; }
    const std::shared_ptr<pf::Button>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<pf::Button>& OKBtn() const { return OKBtn_; }
    const std::shared_ptr<QVBackView>& backView1() const { return backView1_; }
    const std::shared_ptr<FormPickerDialog>& daysDialog() const { return daysDialog_; }

private:
    NetPrintViewController() = default;
    std::weak_ptr<NetPrintViewController> weakSelf();
    void buildSettingsPanel();
    void buildAgreementPanel();
    void buildButtons();
    bool checkPassword();

    bool needPassword_ = false;
    uint64_t period_ = 0;
    std::string password_;

    std::shared_ptr<pf::ScrollView> mainScroll_;
    std::shared_ptr<QVLabel> fileNameLabel_, daysLabel_, passSetLabel_, passLabel_, infoLabel1_, infoLabel2_, agreeLabel_;
    std::shared_ptr<pf::Button> daysBtn_, agreeBtn_, cancelBtn_, OKBtn_;
    std::shared_ptr<pf::Switch> passSetSwitch_, agreeSwitch_;
    std::shared_ptr<pf::TextField> passField_;
    std::shared_ptr<QVBackView> backView1_, backView2_;
    std::shared_ptr<FormPickerDialog> daysDialog_;
};

}  // namespace qv
