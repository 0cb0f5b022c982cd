// The phone-book tab bar and its list cell.
#include "PhoneBookScreenTest.h"

#include "phonebook/QVPhoneBookListCell.h"
#include "support/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace qv {
namespace {

// Opens the phone book over a hub left on group 2 and checks which tab comes up and that the
// filter is back at 0, then runs the list cell through a real table. For the cell, a one-row data
// source builds each cell through the factory from its own fields, so those are set before a
// reload and two reloads show what a reused cell keeps and what it takes anew.
class PhoneBookTabsTest : public test::PhoneBookScreenTest {};

TEST_F(PhoneBookTabsTest, OpensOnThePhoneBookWithAllGroupsEveryTime) {
    // The phone book is the last tab in both rounds: index 2 of three, or index 1 of two. Its tag
    // stays 2, so tag and index differ when the incoming history is off.
    for (bool incoming : {true, false}) {
        config->showPhoneIncomingHistory = incoming;
        hub->setCurrentGroupIndex(2);
        openPhoneBook();
        EXPECT_EQ(tabs->viewControllers().size(), incoming ? 3u : 2u);
        EXPECT_EQ(tabs->selectedIndex(), incoming ? 2u : 1u);
        EXPECT_EQ(hub->currentGroupIndex, 0);
        EXPECT_EQ(book->tabBarItem().tag, 2);
        const auto first = std::dynamic_pointer_cast<pf::NavigationController>(tabs->viewControllers().front());
        EXPECT_EQ(first->viewControllers().front()->title(), "word_call_in_history");
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }
}

// One row a reload, made by the cell's factory with the row's action.
class OneRowSource : public pf::TableViewDataSource {
public:
    int64_t numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) override { return 1; }
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath /*indexPath*/) override {
        // The action captures this copy, not the field, so an entry in heard tells which reload
        // its action came from even after name has changed.
        const std::string shown = name;
        last = QVPhoneBookListCell::folderListCellFromTableView(
            &table, shown, " ", icon,
            [this, shown](pf::Button& button) { heard.push_back(shown + " " + std::to_string(button.tag())); }, tag, false);
        return last;
    }
    std::string name;
    std::string icon;
    int64_t tag = 0;
    std::shared_ptr<QVPhoneBookListCell> last;
    std::vector<std::string> heard;
};

class ListCellTest : public qvtest::ScreenTest {};

TEST_F(ListCellTest, AReusedCellKeepsItsActionAndTakesTheNewTag) {
    auto table = std::make_shared<pf::TableView>(pf::Rect(0, 0, 320, 400));
    auto source = std::make_shared<OneRowSource>();
    table->setDataSource(source);
    root->view()->addSubview(table);
    source->name = "first";
    source->icon = "CanEdit.png";
    table->reloadData();
    table->layoutIfNeeded();
    const auto first = source->last;
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->accessImageView()->image().isNull());
    source->name = "second";
    source->icon = "";
    source->tag = 7;
    table->reloadData();
    table->layoutIfNeeded();
    ASSERT_EQ(source->last, first) << "the cell is reused";
    // The action is the one from the first reload, but the tag is read when the button is pressed:
    // hence "first 7", neither "second 7" nor "first 0".
    first->optionBtn()->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_EQ(source->heard, std::vector<std::string>{"first 7"});
    EXPECT_EQ(first->labTimeSize()->text(), "second");
    EXPECT_TRUE(first->accessImageView()->image().isNull()) << "an empty icon name shows no icon";
    EXPECT_FALSE(QVPhoneBookListCell::folderListCellFromTableView(nullptr, "", "", "", {}, 0, false));
}

}  // namespace
}  // namespace qv
