// The last stretch: the toolkit's main dialogs as a person meets them (an alert, a list
// dialog with two entries ticked, the picker dialog and the table action sheet), each drawn
// into a PNG in the "dialogs" folder of the output folder.
#include "app/road/Road.h"

#include "common/AlertView.h"
#include "common/MultiSelectDialogHaveALLIOS7.h"
#include "common/PickerDialogIOS7.h"
#include "common/QVActionSheet.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace qv::road {

namespace {

// Whichever entry is chosen, the sheet just closes. The stretch itself taps none and closes the
// sheet directly.
class ContactMenu : public QVActionSheetDelegate {
public:
    void selectQVActionSheet(QVActionSheet& sheet, int64_t /*index*/) override { sheet.close(); }
};

// The smallest application a dialog can be shown in: a delegate, a window and an empty white root
// controller. It has to exist before the first dialog is shown and stay until the last is closed.
struct Screen {
    std::shared_ptr<pf::ApplicationDelegate> delegate = std::make_shared<pf::ApplicationDelegate>();
    std::shared_ptr<pf::ViewController> root = std::make_shared<pf::ViewController>();
    pf::Driver driver;

    // The window has its root controller and is visible before the application is given the
    // delegate that holds it.
    Screen() {
        delegate->window = std::make_shared<pf::Window>();
        root->view()->setBackgroundColor(pf::Color::white());
        delegate->window->setRootViewController(root);
        delegate->window->makeKeyAndVisible();
        pf::Application::shared().setDelegate(delegate);
    }

    // Settling comes first, so the picture shows the dialog after its pending work and not halfway
    // through it.
    void save(const std::filesystem::path& folder, const char* name, const char* what) {
        driver.settle();
        std::printf("dialog       %-22s %s\n", what, drawWindow(*delegate->window, folder, name).shown.c_str());
    }
};

// Taps the tick view inside the cell, not the cell itself. A row without a cell at the moment is
// passed over silently, so the list has to be laid out before this is called.
void tickRow(pf::Driver& driver, const ListSelectDialog& dialog, int64_t row) {
    std::shared_ptr<pf::TableViewCell> cell = dialog.tableview()->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
    if (cell) (void)driver.tap(cell->viewWithTag(ListSelectDialog::kTickTag));
}

}  // namespace

void showDialogs(const Context& context) {
    const std::filesystem::path folder = stretchFolder(context, "dialogs");
    Screen screen;

    // The button blocks are empty because the alert is there to be drawn. It is then dismissed
    // through the same localized text that named its cancel button, so the tap works in any
    // language.
    AlertView::alertWithTitle("Replace the file?", "\"Report.pdf\" already exists in this folder.",
                              std::vector<std::string>{"Replace", "Keep both"},
                              std::vector<AlertView::Block>{[] {}, [] {}}, pf::localized("alert_cancel"), [] {});
    screen.save(folder, "alert", "alert");
    (void)screen.driver.tapAlertAction(pf::localized("alert_cancel"));

    auto list = MultiSelectDialogHaveALLIOS7::create();
    list->setTag(1);
    list->changeDataArrayQV({"Album", "Memo", "Recorder"});
    list->setTitle("Upload folder for");
    list->show(pf::InterfaceOrientation::Portrait);
    // The rows need their cells before tickRow can find them.
    screen.driver.settle();
    tickRow(screen.driver, *list, 1);
    tickRow(screen.driver, *list, 3);
    screen.save(folder, "list_dialog", "list dialog");
    list->close();

    auto picker = PickerDialogIOS7::create();
    picker->setButtonTitles({pf::localized("alert_ok"), pf::localized("alert_cancel")});
    picker->setTag(2);
    picker->setTitle(pf::localized("button_page_move"));
    picker->setDataArray({"1 / 6", "2 / 6", "3 / 6", "4 / 6", "5 / 6", "6 / 6"});
    picker->setSelectedRow(2);
    picker->show(pf::InterfaceOrientation::Portrait);
    screen.save(folder, "picker_dialog", "picker dialog");
    picker->close();

    // The local pointer keeps the delegate alive until the sheet has been closed.
    auto menu = std::make_shared<ContactMenu>();
    auto sheet = QVActionSheet::initWithTitle("Hanako Yamada", menu, pf::localized("alert_cancel"));
    sheet->addButtonWithTitle("Call", false);
    sheet->addButtonWithTitle("Mail", true);
    sheet->addButtonWithTitle("Show on map", true);
    sheet->addButtonWithTitle("Edit", true);
    sheet->show();
    screen.save(folder, "table_action_sheet", "table action sheet");
    sheet->close();
    // The closing sheet gets its turn before the reset, which takes the application back from this
    // stretch's delegate while the Screen that owns it still exists.
    screen.driver.settle();
    pf::Application::shared().reset();
}

}  // namespace qv::road
