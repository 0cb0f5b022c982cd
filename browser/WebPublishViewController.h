#pragma once
// The web-link form: the user chooses for how many days and how many downloads a file is
// published and asks the server for the download address (always with a password); on success
// the result screen is pushed over the form, on a failure the form stays (the facade tells
// why). The starting values are the server's (defaults 2 days and 3 downloads), brought within
// 1 … the server's maximum, set again at each appearance. The file menu makes it with the
// long-pressed file's record and pushes it. Main thread only.

#include "common/PlovikAlertViewDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class Button;
class ScrollView;
}  // namespace pf

namespace qv {

class FormPickerDialog;
class QVBackView;
class QVLabel;
class fileInformation;

class WebPublishViewController : public QVViewController, public PlovikAlertViewDelegate {
public:
    static constexpr int64_t kDaysDialogTag = 1;
    static constexpr int64_t kTimesDialogTag = 2;

    // The form for the file: fileUrl from the record's key.
    static std::shared_ptr<WebPublishViewController> createForFile(const fileInformation& record);

    std::string fileUrl;  // the file's server key; escaped as a server path for the request

    void selectPeriod();
    void selectTimes();
    void createLink();
    void cancel();
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;
    void refreshData();
    void refreshView();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    bool needPassword() const { return needPassword_; }
    uint64_t period() const { return period_; }
    uint64_t times() const { return times_; }
    const std::shared_ptr<pf::Button>& buttonPeriod() const { return buttonPeriod_; }
    const std::shared_ptr<pf::Button>& buttonTimes() const { return buttonTimes_; }
    const std::shared_ptr<pf::Button>& buttonCreate() const { return buttonCreate_; }
    const std::shared_ptr<pf::Button>& buttonCancel() const { return buttonCancel_; }
    const std::shared_ptr<FormPickerDialog>& pickerDialog() const { return pickerDialog_; }

private:
    WebPublishViewController() = default;
    std::weak_ptr<WebPublishViewController> weakSelf();
    void openPicker(int64_t tag, const std::string& titleKey, const std::string& unitKey, int64_t minimum,
                    int64_t maximum, uint64_t value);

    bool needPassword_ = true;
    uint64_t period_ = 0;
    uint64_t times_ = 0;
    std::shared_ptr<pf::ScrollView> mainScroll_;
    std::shared_ptr<QVLabel> lab1_, lab2_, lab3_, lab4_, lab5_;
    std::shared_ptr<pf::Button> buttonPeriod_, buttonTimes_, buttonCreate_, buttonCancel_;
    std::shared_ptr<QVBackView> backView_;
    std::shared_ptr<FormPickerDialog> pickerDialog_;
};

}  // namespace qv
