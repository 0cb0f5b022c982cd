/*
 * Exercises the standard controls from both sides: values set by code and values changed by a
 * Driver acting as a person. The rule that runs through them is that setters change the state
 * quietly, while user actions also send a value-changed event or a delegate call. Out-of-range
 * input is mostly limited to the nearest valid value, though segments and unknown picker columns
 * answer with a marker instead. Each test puts its controls into the fixture's root view so that
 * the driver can reach them; controls that need no touch are built on the stack.
 */
#include "support/UiTest.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using pf::Rect;

class ControlsTest : public qvtest::ScreenTest {
protected:
    // Returns the same pointer that it adds, with its own type kept, so a control can be built and
    // placed in one expression. The view must be on screen before the driver can tap it.
    template <class T>
    std::shared_ptr<T> put(std::shared_ptr<T> view) {
        root->view()->addSubview(view);
        return view;
    }
    // Counts value-changed events of a control.
    static void count(pf::Control& control, int& counter) {
        // The handler keeps a reference to the counter, so the counter has to outlive the
        // control's last event.
        control.addTarget(pf::ControlEventValueChanged, [&counter](pf::Control&) { ++counter; });
    }
};

TEST_F(ControlsTest, ButtonStatesFallBackToNormal) {
    pf::Button button(pf::ButtonType::Custom);
    button.setTitle("Play");
    button.setTitle("Pause", pf::ControlStateSelected);
    button.setTitle("Wait", pf::ControlStateDisabled);
    struct Case {
        bool selected, highlighted, enabled;
        const char* title;
    };
    // No title is set for the highlighted state. Highlighted alone therefore falls back to Play,
    // and selected with highlighted falls back to the selected title, Pause.
    for (const Case& c : {Case{false, false, true, "Play"}, Case{true, false, true, "Pause"},
                          Case{true, true, true, "Pause"}, Case{false, true, true, "Play"}, Case{false, false, false, "Wait"}}) {
        button.setSelected(c.selected);
        button.setHighlighted(c.highlighted);
        button.setEnabled(c.enabled);
        EXPECT_EQ(button.currentTitle(), c.title) << c.selected << c.highlighted << c.enabled;
    }
}

TEST_F(ControlsTest, SwitchAndSegmentsSendValueChangedOnlyForPeople) {
    auto toggle = put(std::make_shared<pf::Switch>(Rect(10, 100, 0, 0)));
    int switched = 0;
    count(*toggle, switched);
    // The frame was given with zero width and height; the switch takes its own fixed size whatever
    // it is offered.
    EXPECT_EQ(toggle->bounds().size, pf::Switch::kSize);
    toggle->setOn(true);
    EXPECT_EQ(switched, 0);
    ASSERT_TRUE(driver.tap(toggle));
    // The setter turned it on without an event, so the tap turns it off, and this is the one
    // change counted.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(switched, 1);

    auto segments = put(std::make_shared<pf::SegmentedControl>(std::vector<std::string>{"Day", "Week", "Month"}));
    segments->setFrame(Rect(10, 200, 300, 29));
    int changed = 0;
    count(*segments, changed);
    segments->setSelectedSegmentIndex(0);
    segments->setEnabled(false, 2);
    ASSERT_TRUE(driver.tapSegment(segments, 1));
    // The driver's result says that the tap could be made, not that it changed anything. Neither
    // this tap nor the one on the disabled segment moves the count, which stays at 1.
    ASSERT_TRUE(driver.tapSegment(segments, 1));  // already selected
    ASSERT_TRUE(driver.tapSegment(segments, 2));  // disabled segment
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    EXPECT_EQ(changed, 1);
    segments->setMomentary(true);
    // In momentary mode a tap counts even on the segment already chosen, so the same tap that was
    // ignored above now sends an event.
    ASSERT_TRUE(driver.tapSegment(segments, 1));
    EXPECT_EQ(changed, 2);
    // With three segments, 7 names none of them, and the selection is cleared instead of being
    // limited to the last one.
    segments->setSelectedSegmentIndex(7);
    EXPECT_EQ(segments->selectedSegmentIndex(), pf::SegmentedControl::kNoSegment);
    // Three segments have indexes 0 to 2, so there is nothing to tap and the driver reports
    // failure.
    EXPECT_FALSE(driver.tapSegment(segments, 3));
}

TEST_F(ControlsTest, SliderProgressSpinnerAndPageDots) {
    auto slider = put(std::make_shared<pf::Slider>(Rect(10, 100, 228, 30)));
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    int changed = 0;
    count(*slider, changed);
    ASSERT_TRUE(driver.slide(slider, 15));
    EXPECT_NEAR(slider->value(), 15, 1e-9);
    // A slide may send several events along the way, so the test asks for at least one and not for
    // an exact number.
    EXPECT_GT(changed, 0);
    slider->setValue(99);
    EXPECT_EQ(slider->value(), 20);

    pf::ProgressView progress;
    // Values are limited to the range from 0 to 1. NaN needs its own case because it compares
    // false with every bound and could slip through plain limit checks; it is shown as 0.
    for (auto [given, shown] : {std::pair{0.5, 0.5}, {-1.0, 0.0}, {7.0, 1.0}, {std::nan(""), 0.0}}) {
        progress.setProgress(given);
        EXPECT_EQ(progress.progress(), shown) << given;
    }

    // A spinner is hidden unless it is running, from the moment it is built.
    pf::ActivityIndicatorView spinner(pf::ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());

    auto dots = put(std::make_shared<pf::PageControl>(Rect(0, 300, 200, 30)));
    dots->setNumberOfPages(3);
    int paged = 0;
    count(*dots, paged);
    // The control spans x from 0 to 200, so 150 lies in its right half and moves one page forward.
    // Three taps on three pages go 0, 1, 2 and then stay, giving two events.
    ASSERT_TRUE(driver.tapAt({150, 315}));
    ASSERT_TRUE(driver.tapAt({150, 315}));
    ASSERT_TRUE(driver.tapAt({150, 315}));  // already on the last page
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(paged, 2);
    dots->setHidesForSinglePage(true);
    dots->setNumberOfPages(1);
    EXPECT_TRUE(dots->isHidden());
    // Cutting the pages to one pulls the current page back from 2 to 0, so it stays a valid index.
    EXPECT_EQ(dots->currentPage(), 0);
}

TEST_F(ControlsTest, PickersSelectAndTellTheirDelegate) {
    // Serves as both data source and delegate, with 12 rows in the first column and 31 in the
    // second, so that the columns have different limits. Selections are stored as row and column.
    class Months : public pf::PickerViewDataSource, public pf::PickerViewDelegate {
    public:
        int64_t numberOfComponentsInPickerView(pf::PickerView&) override { return 2; }
        int64_t numberOfRowsInComponent(pf::PickerView&, int64_t component) override { return component == 0 ? 12 : 31; }
        std::string titleForRow(pf::PickerView&, int64_t row, int64_t component) override {
            return (component == 0 ? "M" : "D") + std::to_string(row + 1);
        }
        void didSelectRow(pf::PickerView&, int64_t row, int64_t component) override { picked.emplace_back(row, component); }
        std::vector<std::pair<int64_t, int64_t>> picked;
    };
    auto months = std::make_shared<Months>();
    auto picker = put(std::make_shared<pf::PickerView>());
    picker->setDataSource(months);
    picker->setDelegate(months);
    picker->selectRow(40, 1);  // clamped, and no delegate call
    // The second column has rows 0 to 30, so a request for 40 ends on 30.
    EXPECT_EQ(picker->selectedRowInComponent(1), 30);
    EXPECT_TRUE(months->picked.empty());
    // With no column given, the driver works on column 0, as the recorded pair shows. Titles count
    // from 1, so row 4 reads M5.
    ASSERT_TRUE(driver.pick(picker, 4));
    EXPECT_EQ(months->picked, (std::vector<std::pair<int64_t, int64_t>>{{4, 0}}));
    EXPECT_TRUE(driver.isShowing("M5"));
    // Row 12 is one past the end of the first column, and the driver refuses it.
    EXPECT_FALSE(driver.pick(picker, 12));
    // There are just two columns; asking for one that does not exist gives -1.
    EXPECT_EQ(picker->selectedRowInComponent(5), -1);

    auto dates = put(std::make_shared<pf::DatePicker>(Rect(0, 300, 320, 216)));
    dates->setDatePickerMode(pf::DatePickerMode::Date);
    int changed = 0;
    count(*dates, changed);
    const double day = 86400, start = pf::VirtualClock::kDefaultStart;
    dates->setMinimumDate(pf::Date(start));
    dates->setMaximumDate(pf::Date(start + 10 * day));
    dates->setDate(pf::Date(start - day));
    // A date one day before the minimum is raised to the minimum, and because code set it, no
    // event is sent.
    EXPECT_EQ(dates->date(), pf::Date(start));
    EXPECT_EQ(changed, 0);
    ASSERT_TRUE(driver.pickDate(dates, start + 20 * day));
    // Twenty days on is past the maximum, so the picker stops at day ten. The driver still reports
    // success and one event is sent, since the date did change.
    EXPECT_EQ(dates->date(), pf::Date(start + 10 * day));
    EXPECT_EQ(changed, 1);
}

TEST_F(ControlsTest, SearchBarPassesEditingToItsDelegate) {
    class Searcher : public pf::SearchBarDelegate {
    public:
        void textDidChange(pf::SearchBar&, const std::string& text) override { seen.push_back(text); }
        void searchBarSearchButtonClicked(pf::SearchBar& bar) override { searched.push_back(bar.text()); }
        void searchBarCancelButtonClicked(pf::SearchBar&) override { ++cancelled; }
        std::vector<std::string> seen, searched;
        int cancelled = 0;
    };
    auto searcher = std::make_shared<Searcher>();
    auto bar = put(std::make_shared<pf::SearchBar>(Rect(0, 64, 375, 56)));
    bar->setDelegate(searcher);
    bar->setPlaceholder("Search");
    bar->setShowsCancelButton(true);
    // The placeholder text is what the driver finds; tapping it starts editing, which typing and
    // the return key depend on.
    ASSERT_TRUE(driver.tap("Search"));
    ASSERT_TRUE(driver.typeText("ab"));
    ASSERT_TRUE(driver.pressReturn());
    ASSERT_TRUE(driver.tap("Cancel"));
    // Typing arrives one character at a time, so the delegate sees each intermediate text.
    EXPECT_EQ(searcher->seen, (std::vector<std::string>{"a", "ab"}));
    EXPECT_EQ(searcher->searched, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(searcher->cancelled, 1);
}

TEST_F(ControlsTest, TableEditingModeDeletesThroughItsControl) {
    class Rows : public pf::TableViewController {
    public:
        std::vector<std::string> rows{"one", "two"};
        int64_t numberOfRowsInSection(pf::TableView&, int64_t) override { return static_cast<int64_t>(rows.size()); }
        std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath path) override {
            auto cell = table.dequeueReusableCellWithIdentifier("row", path);
            cell->textLabel()->setText(rows[static_cast<size_t>(path.row)]);
            return cell;
        }
        void commitEditingStyle(pf::TableView& table, pf::TableViewCellEditingStyle, pf::IndexPath path) override {
            // The row leaves the model before the table is told, so that the row count it asks for
            // already matches the deletion.
            rows.erase(rows.begin() + path.row);
            table.deleteRowsAtIndexPaths({path}, pf::TableViewRowAnimation::Fade);
        }
    };
    auto rows = std::make_shared<Rows>();
    window->setRootViewController(rows);
    rows->setEditing(true);
    auto controls = driver.findAll([](const pf::View& v) { return v.accessibilityLabel() == "Delete"; });
    ASSERT_EQ(controls.size(), 2u);
    // Deleting takes two taps. This one, on the control of the last row, merely brings up the
    // confirmation button; the row is removed when that button is tapped next.
    ASSERT_TRUE(driver.tap(controls.back()));
    ASSERT_TRUE(driver.tap(rows->tableView()->cellForRowAtIndexPath({0, 1})->deleteConfirmationButton()));
    EXPECT_EQ(rows->rows, (std::vector<std::string>{"one"}));
    rows->setEditing(false);
    // The delete controls belong to editing mode and must all be gone once it ends, including the
    // one for the remaining row.
    EXPECT_TRUE(driver.findAll([](const pf::View& v) { return v.accessibilityLabel() == "Delete"; }).empty());
}

TEST_F(ControlsTest, ToolbarSpreadsItemsAroundFlexibleSpace) {
    auto toolbar = put(std::make_shared<pf::Toolbar>(Rect(0, 623, 375, 44)));
    int played = 0;
    auto play = std::make_shared<pf::BarButtonItem>(pf::BarButtonSystemItem::Play, [&](pf::BarButtonItem&) { ++played; });
    auto custom = std::make_shared<pf::View>(Rect(0, 0, 40, 30));
    toolbar->setItems({play, pf::BarButtonItem::flexibleSpace(), std::make_shared<pf::BarButtonItem>(custom),
                       pf::BarButtonItem::fixedSpace(20)});
    // Worked back from the right edge: 375 less the margin of 8, the fixed space of 20 and the
    // view's own 40 gives x = 307. Vertically (44 - 30) / 2 = 7 centres it. The flexible space
    // takes up all the width left between the two items.
    EXPECT_EQ(custom->frame(), Rect(375 - 8 - 20 - 40, 7, 40, 30));
    auto playButton = driver.findByLabel("Play");
    ASSERT_NE(playButton, nullptr);
    EXPECT_EQ(playButton->frame().minX(), 8);
    ASSERT_TRUE(driver.tapBarButton("Play")) << driver.lastError();
    EXPECT_EQ(played, 1);
}

TEST_F(ControlsTest, LabelsMeasureTheirLines) {
    pf::Label label;
    label.setFont(pf::Font::systemFont(14));
    label.setText("one two three four five six seven eight nine ten");
    // Measured while the label still has its default line limit, so this is the height of one line
    // and serves as the unit below.
    const double oneLine = label.sizeThatFits({0, 0}).height;
    // Zero lifts the line limit, so the text can wrap to as many lines as the width of 80
    // requires.
    label.setNumberOfLines(0);
    label.setFrame(Rect(0, 0, 80, 10));
    label.sizeToFit();
    EXPECT_LE(label.bounds().width(), 80);
    // The exact number of lines depends on the font's metrics, so at least three are asked for,
    // with one point of slack for rounding.
    EXPECT_GE(label.bounds().height(), 3 * oneLine - 1);
    label.setText("");
    EXPECT_EQ(label.sizeThatFits({80, 0}), (pf::Size{0, 0}));
}

}  // namespace
