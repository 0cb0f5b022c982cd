/*
 * The list controller keeps the fruit names in one vector and is data source, table delegate and
 * text-field delegate for the views it creates. The button and the return key both end in add(),
 * which changes the vector before it tells the table, so the row count the table asks for already
 * matches. The views are created in viewDidLoad, so add() and the count update need a loaded view.
 * build() puts the list into a navigation controller and that into a window, then returns shared
 * pointers to all three so that a test can reach each level.
 */
#pragma once
// A small demo screen for the screen stand-in's own tests: a navigation controller whose root
// shows a name field, a filled "Add" button, a count label and a table of fruit. Adding a name
// appends a row and shows an "Added" alert; adding nothing shows a "Name missing" alert;
// tapping a row pushes a detail screen titled with the row's text.

#include "platform/foundation/TextUtil.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace demo {

inline const pf::Color kButtonBlue = pf::Color::fromRgb255(0, 122, 255);

class DetailController : public pf::ViewController {
public:
    // The title is set from item_, not from the parameter, because the parameter has already been
    // moved from by then.
    explicit DetailController(std::string item) : item_(std::move(item)) { setTitle(item_); }
    void viewDidLoad() override {
        auto label = std::make_shared<pf::Label>(pf::Rect(16, 80, 343, 40));
        label->setText("You picked " + item_);
        view()->addSubview(label);
    }

private:
    std::string item_;
};

class ListController : public pf::ViewController,
                       public pf::TableViewDataSource,
                       public pf::TableViewDelegate,
                       public pf::TextFieldDelegate {
public:
    // The table's model: row n of section 0 shows items[n]. Code that changes the vector must also
    // tell the table and refresh the count, as add() and commitEditingStyle do.
    std::vector<std::string> items{"Apples", "Bananas", "Cherries"};
    // This and the three views below are null until viewDidLoad has run.
    std::shared_ptr<pf::TextField> nameField;
    std::shared_ptr<pf::Button> addButton;
    std::shared_ptr<pf::Label> countLabel;
    std::shared_ptr<pf::TableView> table;

    ListController() { setTitle("Fruit"); }

    void viewDidLoad() override {
        // With no extended edges the content view begins below the navigation bar, so the frames
        // here count from the bar's lower edge. On a 375 by 667 window that leaves 603 points of
        // height, and the table fills the rest: 92 + 511 = 603.
        setEdgesForExtendedLayout(pf::RectEdgeNone);
        // shared_from_this needs the controller to be owned by a shared_ptr already, as it is in
        // build(); a ListController on the stack could not load its view.
        auto self = std::static_pointer_cast<ListController>(shared_from_this());
        nameField = std::make_shared<pf::TextField>(pf::Rect(16, 16, 240, 36));
        nameField->setPlaceholder("Name");
        nameField->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        nameField->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
        addButton = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(264, 16, 95, 36));
        addButton->setTitle("Add");
        addButton->setBackgroundColor(kButtonBlue);
        // The controller owns the button and the button keeps the handler, so a strong capture
        // would form a cycle and neither would be freed.
        std::weak_ptr<ListController> weak = self;
        addButton->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
            if (auto list = weak.lock()) list->add();
        });
        countLabel = std::make_shared<pf::Label>(pf::Rect(16, 60, 343, 24));
        table = std::make_shared<pf::TableView>(pf::Rect(0, 92, 375, 511));
        table->setDataSource(std::weak_ptr<pf::TableViewDataSource>(self));
        table->setDelegate(std::weak_ptr<pf::TableViewDelegate>(self));
        for (const auto& v : std::vector<std::shared_ptr<pf::View>>{nameField, addButton, countLabel, table}) {
            view()->addSubview(v);
        }
        // Comes after countLabel is created, since updateCount writes straight to it; the label
        // then reads "3 items" before anything is added.
        updateCount();
    }

    // Shared by the button and the return key. The name is copied out of the field first, so it is
    // still there for the alert after the field has been cleared.
    void add() {
        const std::string name = nameField->text();
        if (name.empty()) {
            showAlert("Name missing", "Type a name first.");
            return;
        }
        items.push_back(name);
        // The new row's index is the size after the push, less one: with three fruits the push
        // makes four, and row 3 is inserted.
        table->insertRowsAtIndexPaths({pf::IndexPath::forRow(static_cast<int64_t>(items.size()) - 1, 0)},
                                      pf::TableViewRowAnimation::Automatic);
        nameField->setText("");
        nameField->resignFirstResponder();
        updateCount();
        showAlert("Added", name);
    }

    // ---- table
    int64_t numberOfRowsInSection(pf::TableView&, int64_t) override { return static_cast<int64_t>(items.size()); }
    // Text and accessory are set on each call, because a reused cell may still carry another row's
    // content. The index is not range-checked, so path.row must be below items.size().
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& t, pf::IndexPath path) override {
        auto cell = t.dequeueReusableCellWithIdentifier("Fruit", path);
        cell->textLabel()->setText(items[static_cast<size_t>(path.row)]);
        cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    // The detail controller receives its own copy of the string, so later changes to items do not
    // affect a detail screen that is already open.
    void didSelectRowAtIndexPath(pf::TableView& t, pf::IndexPath path) override {
        t.deselectRowAtIndexPath(path, true);
        navigationController()->pushViewController(
            std::make_shared<DetailController>(items[static_cast<size_t>(path.row)]), true);
    }
    // The vector shrinks before the table is told, for the same reason as in add(): deleting row 1
    // of 4 must find numberOfRowsInSection answering 3.
    void commitEditingStyle(pf::TableView& t, pf::TableViewCellEditingStyle, pf::IndexPath path) override {
        items.erase(items.begin() + path.row);
        t.deleteRowsAtIndexPaths({path}, pf::TableViewRowAnimation::Automatic);
        updateCount();
    }

    // ---- name field: at most 20 UTF-16 units, return adds
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& text) override;
    bool textFieldShouldReturn(pf::TextField&) override {
        add();
        return true;
    }

private:
    void updateCount() { countLabel->setText(std::to_string(items.size()) + " items"); }
    void showAlert(const std::string& title, const std::string& message) {
        auto alert = pf::AlertController::alertControllerWithTitle(title, message, pf::AlertControllerStyle::Alert);
        alert->addAction(pf::AlertAction::actionWithTitle("OK", pf::AlertActionStyle::Default));
        presentViewController(alert, true);
    }
};

// The replaced range is taken off before the new text is added, so a full field can still be
// edited: with 20 units, replacing 5 by 5 gives 20 - 5 + 5 = 20 and passes, while adding one more
// gives 21 and is refused. The range must lie within the current text, or the subtraction would go
// below zero.
inline bool ListController::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                          const std::string& text) {
    const size_t current = pf::utf16Length(field.text());
    return current - range.length + pf::utf16Length(text) <= 20;
}

struct DemoScreen {
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<pf::NavigationController> navigation;
    // The same object as the navigation controller's root, kept under its own type so that tests
    // can read its items and views.
    std::shared_ptr<ListController> list;

    // Builds the screen in a new key window of the screen's size.
    static DemoScreen build() {
        DemoScreen demo;
        demo.window = std::make_shared<pf::Window>();
        demo.list = std::make_shared<ListController>();
        demo.navigation = pf::NavigationController::create(demo.list);
        demo.window->setRootViewController(demo.navigation);
        demo.window->makeKeyAndVisible();
        return demo;
    }
};

}  // namespace demo
