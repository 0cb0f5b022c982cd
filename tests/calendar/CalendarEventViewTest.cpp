// The schedule event editor against the in-process emulator: how it opens (new events' first
// hours, modes), its checks and change test, the save's paths and result alerts with the record
// put back, the companions written or carried, the date picker and all-day, the text limits
// and the share range's layouts, and the calendar menu's way in.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarEventView.h"
#include "calendar/CompanionViewController.h"
#include "common/QVSegmentedControl.h"
#include "config/ConfigInfo.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/phonebook/CompanionPickSeam.h"
#include "phonebook/UserSelectViewController.h"
#include "server/DemoData.h"
#include "server/ServerConfig.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TextUtil.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include <regex>

namespace qv::test {
namespace {

// Name and key are derived from the id, so a test can expect "Name a" for person("a") without
// further setup.
std::shared_ptr<CompanionInfo> person(const std::string& id) {
    auto record = std::make_shared<CompanionInfo>();
    record->user_id = id;
    record->user_nm = "Name " + id;
    record->user_key = "K-" + id;
    return record;
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<CompanionInfo>>& list) {
    std::vector<std::string> names;
    // Null records and missing names get a visible mark, so a wrong list shows up as a failed
    // comparison instead of a crash.
    for (const auto& one : list) names.push_back(one ? one->user_nm.value_or("?") : "(null)");
    return names;
}

// Keeps the one editor under test in `editor` and gives the tests the steps of a user: open, type,
// pick a time, save. Calendar screen, server, clock and driver are inherited. A test that opens
// several editors pops the old one itself, because push() replaces the pointer but not the screen
// on the stack.
class CalendarEventViewTest : public CalendarScreenTest {
protected:
    void SetUp() override {
        CalendarScreenTest::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp. Without this check the lines
        // below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        // These formats make the arguments visible in titles and alerts. Keys left out of the
        // table show up as themselves, which is why the tests expect texts such as
        // word_department.
        pf::Localization::setTable({{"custom_month_day", "%ld/%ld"},
                                    {"custom_share_range", "range %@"},
                                    {"custom_share_range3", "departments %@|%@|%@"},
                                    {"custom_select", "select %@"},
                                    {"custom_not_exist", "no %@"}});
        // The records are shared by the process, and a later check reads the last one.
        pf::Animation::clearRecords();
    }
    void TearDown() override {
        // The editor is let go before the base takes down what it was running on. The feature flag
        // and the pick hooks outlive a test, so both are put back here.
        editor.reset();
        config->enableNewCalendar = false;
        CompanionPickSeam::install(nullptr, nullptr);
        CalendarScreenTest::TearDown();
    }
    // The feature takes a flag in the app's config and one in the account's record. Clearing the
    // config flag alone is enough to hide the companion rows again.
    void companionsOn() {
        config->enableNewCalendar = true;
        record->omeFlag = 1;
    }
    // The local time now (Tokyo).
    void setNow(int year, int month, int day, int hour, int minute) {
        const auto when = pf::Calendar().date(pf::DateComponents{year, month, day, hour, minute, 0});
        ASSERT_TRUE(when);
        clock_->set(when->secondsSince1970);
    }
    // Takes the result of a factory, which is null when the event index was refused; the assertion
    // stops that before anything is pushed.
    void push(std::shared_ptr<CalendarEventView> made) {
        ASSERT_TRUE(made);
        editor = std::move(made);
        navigation->pushViewController(editor, false);
        driver.settle();
    }
    void openNew() {
        // The hub's current day is the day a new event is created on, and "-1" is the index that
        // asks for a new one.
        hub->currentYear = 2026;
        hub->currentMonth = 1;
        hub->currentDay = 15;
        push(CalendarEventView::initWithIndex("-1"));
    }
    // A stored event of ann's, 15 Jan 2026 10:00-11:00, read back as the day page reads it.
    std::shared_ptr<CalendarEventInfo> stored(const std::function<void(CalendarEventInfo&)>& shape = {}) {
        CalendarEventInfo event;
        event.startyear = event.endyear = 2026;
        event.startmonth = event.endmonth = 1;
        event.startday = event.endday = 15;
        event.beginHour = 10;
        event.endHour = 11;
        event.eventDetail = "Stored";
        event.position = "Room";
        if (shape) shape(event);
        // The half of the day is part of the event's place on the server: a start before 12 or an
        // all-day event goes to the morning. An all-day event starting at 13 therefore still lies
        // under AM.
        EXPECT_EQ(StorageServiceLogic::uploadCalendarEvent(event, 2026, 1, 15, event.beginHour < 12 || event.isAllday, true),
                  1);
        // Reading the event back yields a record with the server's keyid, which the expected PUT
        // targets are built from.
        ScheduleOperations::EventList day;
        EXPECT_EQ(StorageServiceLogic::getEventInfo("/2026/01/15", day), 1);
        // Drops the upload and the read just made, so that targets() and lastBody() show what the
        // test does next.
        server->recorder().clear();
        // A test that stores several events on this day relies on the newest being listed last.
        return day.empty() ? nullptr : day.back();
    }
    // Needs at least one recorded request, since back() on an empty list is undefined.
    std::string lastBody() const { return server->recorder().requests().back().body; }
    bool onTop() const { return navigation->topViewController() == editor; }
    void type(const std::string& text) {
        // Typed keys go to the focused view, so the text view takes the focus first. The text is
        // added to what is there: " more" after "Stored" gives "Stored more".
        ASSERT_TRUE(editor->eventTextView()->becomeFirstResponder());
        ASSERT_TRUE(driver.typeText(text)) << driver.lastError();
    }
    // Says nothing about the outcome. Callers look at onTop(), because the editor leaves after a
    // successful save and stays after a refused one.
    void save() {
        ASSERT_TRUE(driver.tapBarButton("button_save")) << driver.lastError();
        driver.settle();
    }
    // Opens the picker on the start (or end), spins the wheels given and confirms.
    void pickTime(bool start, std::vector<std::pair<int64_t, int64_t>> columnRows) {
        ASSERT_TRUE(driver.tap(start ? editor->beginTimeBtn() : editor->endTimeBtn())) << driver.lastError();
        // The columns are year, month, day, hour and minute, counted from 0, and rows count from 0
        // too: {2, 19} is day 20, {3, 15} is 15 o'clock. The year column begins one year before
        // the year being edited, so row 0 for 2025 is 2024. Wheels that are not named keep their
        // value. The pairs are spun in the order given, which matters because month and year
        // decide how many days there are.
        for (const auto& [column, row] : columnRows) {
            ASSERT_TRUE(driver.pick(editor->timePickerView(), row, column)) << driver.lastError();
        }
        ASSERT_TRUE(driver.tap(editor->dateOK())) << driver.lastError();
        driver.settle();
    }
    std::string spanText() const {
        // Reads the editor's working span, which can differ from the event's record until a save.
        const EventSpan& s = editor->span();
        return pf::format("%04ld-%02ld-%02ld %02ld:%02ld / %04ld-%02ld-%02ld %02ld:%02ld%@", s.beginyear, s.beginmonth,
                          s.beginday, s.beginHour, s.beginMin, s.endyear, s.endmonth, s.endday, s.endHour, s.endMin,
                          s.isAllday ? " all day" : "");
    }
    void departments() {
        // One key serves as share target and as folder id, so a hub slot holding "K2" leads to
        // "Board". The folders go straight into the cache, without a request.
        const auto folder = [](const std::string& name, const std::string& key) {
            auto made = std::make_shared<CalendarLogDirectoryInfo>();
            made->dirName = name;
            made->shareTarget1 = key;
            made->fileInfo = std::make_shared<fileInformation>();
            made->fileInfo->folderid = key;
            return made;
        };
        hub->listCaches->shareFolderArray.replace({folder("Team", "K1"), folder("Board", "K2")});
    }

    // The picker the editor presented in its own navigation controller.
    std::shared_ptr<CompanionViewController> presentedPicker() const {
        // The picker is the first screen of its own navigation controller, so it is found even
        // with a department list pushed above it. Null when nothing is presented.
        const auto presented = std::dynamic_pointer_cast<pf::NavigationController>(editor->presentedViewController());
        if (!presented) return nullptr;
        const auto stack = presented->viewControllers();
        return stack.empty() ? nullptr : std::dynamic_pointer_cast<CompanionViewController>(stack.front());
    }

    static std::string rightTitle(pf::ViewController& screen) {
        const auto item = screen.navigationItem().rightBarButtonItem();
        // "(none)" keeps a missing button apart from a button with an empty title.
        return item ? item->title() : "(none)";
    }

    std::shared_ptr<CalendarEventView> editor;
};

TEST_F(CalendarEventViewTest, ANewEventStartsThisHourAndEndsAnHourLaterRollingOver) {
    struct Case {
        int year, month, day, hour, minute;
        const char* span;
    };
    // The minutes are dropped and an hour is added: 09:30 gives 09:00 to 10:00. From 23:10 the end
    // falls on the next day, which is 1 March in 2023 but 29 February in the leap year 2024, and
    // on 31 December it moves into the next year.
    const Case cases[] = {
        {2023, 2, 28, 23, 10, "2023-02-28 23:00 / 2023-03-01 00:00"},
        {2024, 2, 28, 23, 10, "2024-02-28 23:00 / 2024-02-29 00:00"},
        {2023, 12, 31, 23, 40, "2023-12-31 23:00 / 2024-01-01 00:00"},
        {2026, 1, 15, 9, 30, "2026-01-15 09:00 / 2026-01-15 10:00"},
    };
    for (const Case& c : cases) {
        setNow(c.year, c.month, c.day, c.hour, c.minute);
        editor = CalendarEventView::initWithDate(pf::Date::now());
        ASSERT_TRUE(editor);
        EXPECT_EQ(spanText(), c.span);
        EXPECT_EQ(editor->eventIndex(), CalendarEventView::kNewEventIndex);
    }
    // Refused are text, fractions, an empty index, a place beyond the list and negatives other
    // than -1. 4294967296 is 2^32, which would wrap to 0 if it were cut to 32 bits and open the
    // first event.
    for (const char* refused : {"x", "1.5", "", "99", "-2", "4294967296"}) {
        EXPECT_FALSE(CalendarEventView::initWithIndex(refused)) << refused;
    }
}

TEST_F(CalendarEventViewTest, TheChecksStopAtTheFirstFailureInOrder) {
    departments();
    struct Case {
        const char* what;
        std::string text;
        bool allDay;
        int64_t endMinute;  // start 09:00, end 09:mm
        int64_t range;
        const char* alert;
    };
    // The first case breaks three rules at once: no text, an end equal to the start, and
    // departments without a choice. Seeing the text alert alone proves the order. The later cases
    // satisfy the earlier checks to reach the next one.
    const Case cases[] = {
        {"empty text first", "", false, 0, 1, "menu_file_edit / word_please_input_event_detail"},
        {"a blank passes, start equal to end fails", " ", false, 0, 0,
         "menu_file_edit / word_please_set_time_after_start_time"},
        {"one minute later passes", " ", false, 1, 0, "(none)"},
        {"all day passes whatever the times", "x", true, 0, 0, "(none)"},
        {"departments with no slot set", "x", false, 1, 1, "select word_department / word_please_select_one"},
    };
    for (const Case& c : cases) {
        openNew();
        editor->eventTextView()->setText(c.text);
        // span() gives a read-only view of the working values. The cast lets the test set exact
        // minutes without going through the date picker.
        EventSpan& span = const_cast<EventSpan&>(editor->span());
        span.beginHour = span.endHour = 9;
        span.beginMin = 0;
        span.endday = span.beginday;
        span.endMin = c.endMinute;
        // Setting the switch in code does not stand for a user's tap, so the handler is called by
        // hand.
        editor->allDayBtn()->setOn(c.allDay);
        editor->alldayClick();
        // alldayClick() can rewrite the times, so the minute under test is set again afterwards.
        // All-day cases keep what the handler made of them.
        if (!c.allDay) span.endMin = c.endMinute;
        editor->segControl()->setSelectedSegmentIndex(c.range);
        // The chosen departments live in the hub, not in the editor, and would carry over from one
        // pass to the next.
        hub->shareTarget1 = hub->shareTarget2 = hub->shareTarget3 = std::string();
        const bool passed = editor->checkContents();
        EXPECT_EQ(alertText(), c.alert) << c.what;
        // The result and the alert must agree: a check that fails has to say why, and one that
        // passes stays silent.
        EXPECT_EQ(passed, std::string(c.alert) == "(none)") << c.what;
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(CalendarEventViewTest, EachWorkingFieldCountsAsAChange) {
    companionsOn();
    // The place holds a line break, while the editor's place field is a single line.
    const auto event = stored([](CalendarEventInfo& e) {
        e.position = "Hall\nB";
        e.companion = {person("a"), person("b")};
        e.substitutionInfo = person("s");
    });
    ASSERT_TRUE(event);
    struct Case {
        const char* what;
        std::function<void(CalendarEventView&)> change;
        bool changed;
    };
    // The changes go through the same setters and handlers the screen uses. Reordering the same
    // two companions counts as a change because their order is part of what is saved.
    const Case cases[] = {
        {"nothing", [](CalendarEventView&) {}, false},
        {"the place shown with the line break as a blank is unchanged", [](CalendarEventView&) {}, false},
        {"the text", [](CalendarEventView& e) { e.eventTextView()->setText("Stored!"); }, true},
        {"the place", [](CalendarEventView& e) { e.placeTextField()->setText("Hall B2"); }, true},
        {"the end minute", [](CalendarEventView& e) { const_cast<EventSpan&>(e.span()).endMin = 5; }, true},
        {"companions reordered",
         [](CalendarEventView& e) { e.refreshCompanion({e.companionList()[1], e.companionList()[0]}); }, true},
        {"the substitute removed", [](CalendarEventView& e) { e.refreshSubstitution(nullptr); }, true},
        {"the permission", [](CalendarEventView& e) { e.permissionBtn()->setOn(true); e.permissionClick(); }, true},
        {"the range", [](CalendarEventView& e) { e.segControl()->setSelectedSegmentIndex(2); }, true},
    };
    for (const Case& c : cases) {
        // The same record can be opened in every pass because the editor works on its own values
        // and nothing here is saved.
        push(CalendarEventView::initWithEventInfo(event));
        // "Hall B" is the stored "Hall\nB" with the break shown as a blank. The first two cases
        // prove that this difference alone is not taken for an edit; otherwise closing an
        // untouched event would ask about changes.
        editor->placeTextField()->setText("Hall B");
        c.change(*editor);
        EXPECT_EQ(editor->isEventChanged(), c.changed) << c.what;
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(CalendarEventViewTest, ModesDecideTitleSaveButtonAndWhatCanBeChanged) {
    struct Case {
        int64_t canedit, editpermission;
        const char* title;
        bool save, times, text, range;
    };
    // canedit marks an event that may be changed in full. With editpermission alone, text and
    // times are open but the share range and the permission stay locked. With neither, the event
    // is for viewing and there is no save button.
    const Case cases[] = {
        {1, 0, "word_event_edit", true, true, true, true},
        {0, 1, "custom_event_edit_owner", true, true, true, false},
        {0, 0, "view_event", false, false, false, false},
    };
    for (const Case& c : cases) {
        const auto event = stored();
        // The rights are set on the record that was read back, since this is the object the editor
        // looks at.
        event->canedit = c.canedit;
        event->setEditpermission(c.editpermission);
        event->sharerangedetail = "Team";
        push(CalendarEventView::initWithEventInfo(event));
        const auto title = std::dynamic_pointer_cast<pf::Label>(editor->navigationItem().titleView());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), c.title);
        EXPECT_EQ(editor->navigationItem().rightBarButtonItem() != nullptr, c.save) << c.title;
        EXPECT_EQ(editor->beginTimeBtn()->isEnabled(), c.times) << c.title;
        EXPECT_EQ(editor->allDayBtn()->isEnabled(), c.times) << c.title;
        EXPECT_EQ(editor->eventTextView()->isEditable(), c.text) << c.title;
        EXPECT_EQ(editor->placeTextField()->isEnabled(), c.text) << c.title;
        EXPECT_EQ(editor->segControl()->isEnabled(), c.range) << c.title;
        EXPECT_EQ(editor->permissionBtn()->isEnabled(), c.range) << c.title;
        // With the range locked, the title shows the range stored with the event, put through the
        // "range %@" format.
        if (!c.range) {
            EXPECT_EQ(editor->shareTitle()->text(), "range Team") << c.title;
        }
        navigation->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(CalendarEventViewTest, SavesGoToTheWorkingDayWhenNewAndToTheStoredPlaceWhenNot) {
    // At 12:00 a new event starts at 12, so it belongs to the afternoon and its POST goes to PM.
    setNow(2026, 1, 15, 12, 0);
    openNew();
    type("Lunch");
    save();
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(hub->saveSucceed);
    EXPECT_FALSE(hub->noNeedRefresh);
    EXPECT_EQ(targets(), std::vector<std::string>{"POST /SCHEDULE/2026/01/15/PM"});

    // The record lies under AM although its begin hour is 13, and the PUT has to go there: the
    // all-day flag decides, not the hour.
    const auto allDay = stored([](CalendarEventInfo& e) {
        e.isAllday = true;
        e.beginHour = 13;
    });
    push(CalendarEventView::initWithEventInfo(allDay));
    type("!");
    save();
    EXPECT_EQ(targets(), std::vector<std::string>{"PUT /SCHEDULE/2026/01/15/AM/" + *allDay->keyid});

    const auto morning = stored();
    push(CalendarEventView::initWithEventInfo(morning));
    pickTime(true, {{2, 19}, {3, 15}});  // 20 Jan, 15:00
    save();
    // The address names the place where the event lies now, 15 January in the morning, while the
    // body carries the new start. Addressing it by the new date would point to a record that does
    // not exist yet.
    EXPECT_EQ(targets(), std::vector<std::string>{"PUT /SCHEDULE/2026/01/15/AM/" + *morning->keyid});
    EXPECT_NE(lastBody().find("<startday type=\"integer\">20</startday>"), std::string::npos) << lastBody();
    EXPECT_EQ(morning->startday, 20) << "the caller's record holds what was saved";
    // Reading 20 January shows that the server filed the event under its new day after the PUT to
    // the old one.
    ScheduleOperations::EventList moved;
    ASSERT_EQ(StorageServiceLogic::getEventInfo("/2026/01/20", moved), 1);
    EXPECT_EQ(moved.size(), 1u) << "the server moved it";
}

TEST_F(CalendarEventViewTest, AFailedSaveAlertsByResultRestoresTheRecordAndSendsTheSameAgain) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* alert;
    };
    // The alert depends on status and error code together: a 400 with InvalidArgument reads
    // differently from a bare 400. The 404 shows no alert, yet the editor stays open like the
    // others.
    const Case cases[] = {
        {"9", 404, "", "(none)"},
        {"26", 400, "<Error><Code>InvalidArgument</Code></Error>", "message_error_bad_requst_400 / "},
        {"27", 400, "", "message_network_error_ex_css / "},
        {"19", 500, "", "warning / get_event_failed"},
        {"5", 409, "<Error><Code>Other</Code></Error>", "warning / get_event_failed"},
    };
    const auto event = stored([](CalendarEventInfo& e) { e.canedit = 0; });
    event->canedit = 0;
    // No canedit but editpermission: the event belongs to someone else and may be edited, which is
    // the case that marks shareedit.
    event->setEditpermission(1);
    for (const Case& c : cases) {
        push(CalendarEventView::initWithEventInfo(event));
        type(" more");
        // The failure is served once, so the second save below reaches the emulator's normal
        // handling and succeeds.
        answerWith("PUT", "/SCHEDULE/*", c.status, c.body, 1);
        save();
        EXPECT_EQ(alertText(), c.alert) << c.what;
        EXPECT_TRUE(onTop()) << c.what;
        // The save writes the working values into the caller's record before sending. After a
        // failure they have to be taken out again, or the day page would show a text the server
        // does not have. The shareedit mark is the exception and stays.
        EXPECT_EQ(event->eventDetail, "Stored") << c.what;
        EXPECT_EQ(event->shareedit, 1) << c.what << ": a non-owner's attempt stays marked";
        const std::string first = lastBody();
        save();
        // Equal bodies show that the failed attempt left nothing behind in the editor that changes
        // the next request.
        EXPECT_EQ(lastBody(), first) << c.what << ": the same request again";
        EXPECT_FALSE(onTop()) << c.what;
        EXPECT_EQ(event->eventDetail, "Stored more");
        // The successful save left "Stored more" in the record. Putting "Stored" back gives the
        // next pass the same starting point.
        event->eventDetail = "Stored";
        server->recorder().clear();
    }
    push(CalendarEventView::initWithEventInfo(event));
    // Without a network the save stops before a request is built into the log: the alert appears,
    // the editor stays and targets() is empty.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    save();
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(targets().empty());
}

TEST_F(CalendarEventViewTest, CancelLeavesUntouchedAsksAfterTypingAndReadOnlyNeverAsks) {
    openNew();
    snapshot("event-new");
    // A new event that was not touched closes at once, without a question.
    ASSERT_TRUE(driver.tapBarButton("alert_cancel"));
    driver.settle();
    EXPECT_FALSE(onTop());

    openNew();
    type("a");
    ASSERT_TRUE(driver.tapBarButton("alert_cancel"));
    driver.settle();
    auto alert = driver.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "word_event_changed_destory");
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_TRUE(onTop());
    // Declining the question keeps the typed text and the editor, and the next cancel asks again.
    ASSERT_TRUE(driver.tapBarButton("alert_cancel"));
    ASSERT_TRUE(driver.tapAlertAction("button_destory"));
    driver.settle();
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(targets().empty());

    companionsOn();
    const auto event = stored();
    event->canedit = 0;
    event->setEditpermission(0);
    push(CalendarEventView::initWithEventInfo(event));
    // The companions are changed in code on a view-only event. Closing asks nothing, since such a
    // change could not be saved anyway, and the record keeps its empty list.
    editor->refreshCompanion({person("x")});
    ASSERT_TRUE(driver.tapBarButton("alert_cancel"));
    driver.settle();
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(event->companion.empty());
}

TEST_F(CalendarEventViewTest, CompanionsAreWrittenInTheirOrderOnlyWithTheFeature) {
    companionsOn();
    openNew();
    type("Trip");
    // The order b, a is not alphabetical on purpose, so sorting anywhere on the way to the request
    // would show.
    editor->refreshCompanion({person("b"), person("a")});
    editor->refreshSubstitution(person("s"));
    EXPECT_EQ(editor->companionBtn()->titleForState(pf::ControlStateNormal), "Name b,Name a");
    EXPECT_EQ(editor->substitutionInfoBtn()->titleForState(pf::ControlStateNormal), "Name s");
    snapshot("event-filled");
    save();
    const std::string body = lastBody();
    // Fixes the order of the elements: the substitute stands before the companions, and b before
    // a. The dot does not match a line break, so the block also has to be on one line.
    const std::regex order("<SubstitutionInfo><user_id type=\"string\">s</user_id>.*</SubstitutionInfo><Companion>"
                           "<UserInfo><user_id type=\"string\">b</user_id>.*<UserInfo><user_id type=\"string\">a<");
    EXPECT_TRUE(std::regex_search(body, order)) << body;

    // Without the feature a stored event's companions travel back as they came.
    config->enableNewCalendar = false;
    const auto event = stored([](CalendarEventInfo& e) {
        e.companion = {person("p"), person("q")};
        e.substitutionInfo = person("r");
    });
    // The document is taken before the editor opens, because a save writes into this record. From
    // the <SubstitutionInfo> tag on, the later request must match it to the last character.
    const std::string sent = [&] {
        std::string all = StorageServiceLogic::eventDocument(*event)->serialized();
        return all.substr(all.find("<SubstitutionInfo>"));
    }();
    push(CalendarEventView::initWithEventInfo(event));
    // With the feature off the editor has no companion rows at all, so what it sends for them can
    // come from the stored record alone.
    EXPECT_FALSE(editor->omeView());
    type("!");
    save();
    const std::string again = lastBody();
    EXPECT_EQ(again.substr(again.find("<SubstitutionInfo>")), sent);
}

TEST_F(CalendarEventViewTest, TheEndFollowsTheStartUntilAnEndIsConfirmed) {
    setNow(2025, 12, 31, 10, 0);
    hub->currentYear = 2025;
    hub->currentMonth = 12;
    hub->currentDay = 31;
    push(CalendarEventView::initWithIndex("-1"));
    type("x");
    // A tap on the form's background (right of the "word_event" caption, the form scrolled to
    // the text) puts the keyboard away and the form back at its top.
    EXPECT_EQ(editor->backView()->contentOffset().y, CalendarEventView::kEventTextOffset);
    // The form's content has moved up by the scroll offset, so the offset is taken off the y of
    // the point to be hit.
    ASSERT_TRUE(driver.tapAt(pf::Point{300, 64 + 172 - CalendarEventView::kEventTextOffset})) << driver.lastError();
    driver.settle();
    EXPECT_FALSE(editor->isIMEOpen());
    EXPECT_EQ(editor->backView()->contentOffset().y, 0);
    // Until an end is confirmed, the end's hour is set to one after the start while its minute is
    // kept: 10:30 gives 11:00, not 11:30. For 23:15 that hour falls on the next day, here 1
    // January 2026 at 00:00.
    pickTime(true, {{3, 10}, {4, 30}});
    EXPECT_EQ(spanText(), "2025-12-31 10:30 / 2025-12-31 11:00") << "the end's minute stays";
    pickTime(true, {{3, 23}, {4, 15}});
    EXPECT_EQ(spanText(), "2025-12-31 23:15 / 2026-01-01 00:00");
    EXPECT_EQ(editor->beginTimeBtn()->titleForState(pf::ControlStateNormal), "2025年12月31日 23:15");
    pickTime(false, {{0, 2}, {1, 0}, {2, 1}, {3, 8}});  // year row 2 of 2026: 2027-01-02 08:00
    EXPECT_EQ(spanText(), "2025-12-31 23:15 / 2027-01-02 08:00");
    // Confirming the picker on the end sets this mark, and from then on a new start leaves the end
    // alone, even with two years between them.
    EXPECT_TRUE(editor->endEdited());
    pickTime(true, {{0, 0}, {3, 9}});  // year row 0: 2024
    EXPECT_EQ(spanText(), "2024-12-31 09:15 / 2027-01-02 08:00") << "a confirmed end stays";

    // The day column follows the month and year chosen.
    ASSERT_TRUE(driver.tap(editor->beginTimeBtn()));
    const auto& wheel = editor->timePickerView();
    // The start is in December 2024, hence 31 days. February of the leap year 2024 has 29, and
    // after turning the year to 2023 it has 28.
    EXPECT_EQ(wheel->numberOfRowsInComponent(2), 31);
    ASSERT_TRUE(driver.pick(wheel, 1, 1));  // February 2024
    EXPECT_EQ(wheel->numberOfRowsInComponent(2), 29);
    ASSERT_TRUE(driver.pick(wheel, 0, 0));  // 2023
    EXPECT_EQ(wheel->numberOfRowsInComponent(2), 28);
    snapshot("event-date-picker");
    EXPECT_EQ(editor->titleForRow(*wheel, 0, 0), "2023年");
    ASSERT_TRUE(driver.tap(editor->dateCancel()));
    driver.settle();
    EXPECT_EQ(spanText(), "2024-12-31 09:15 / 2027-01-02 08:00") << "cancel changes nothing";
    // After a cancel the picker's background is faded out, and the last recorded animation is the
    // closing one.
    EXPECT_EQ(editor->datePickerBack()->alpha(), 0);
    const auto last = pf::Animation::lastRecord();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, "DatePickOver");

    editor->allDayBtn()->setOn(true);
    editor->alldayClick();
    // All-day covers the start's day from 00:00 to 23:59 and so overrides even the confirmed end
    // in 2027.
    EXPECT_EQ(spanText(), "2024-12-31 00:00 / 2024-12-31 23:59 all day");
    EXPECT_FALSE(editor->beginTimeBtn()->isEnabled());
    editor->allDayBtn()->setOn(false);
    editor->alldayClick();
    // Switching all-day off unlocks the buttons but keeps 00:00 and 23:59. The times from before
    // are not brought back.
    EXPECT_EQ(spanText(), "2024-12-31 00:00 / 2024-12-31 23:59");
    EXPECT_TRUE(editor->endTimeBtn()->isEnabled());

    // Wheel titles follow the locale at the moment they are asked for, so the wheel that gave
    // "2023年" above now answers in English. "May" is a full name and takes no period, unlike
    // "Jan.".
    pf::Locale::setCurrentIdentifier("en_US");
    EXPECT_EQ(editor->titleForRow(*wheel, 4, 1), "May");
    EXPECT_EQ(editor->titleForRow(*wheel, 0, 1), "Jan.");
    EXPECT_EQ(editor->titleForRow(*wheel, 23, 3), "23:");
    EXPECT_EQ(editor->widthForComponent(*wheel, 0), 67);
}

TEST_F(CalendarEventViewTest, TextIsCutToTheLimitWithoutSplittingAPair) {
    openNew();
    struct Case {
        const char* what;
        std::string current;
        std::string paste;
        size_t expectedLength;  // UTF-16 units after the paste
        std::string expectedTail;
    };
    const std::string emoji = "\xF0\x9F\x98\x80";  // two units
    // The limit is 1000 UTF-16 units. 990 + 20 keeps the first 10 pasted; 999 + 2 would be 1001,
    // so the emoji is left out whole and the text stays at 999; 998 + 2 fits exactly.
    const Case cases[] = {
        {"990 and 20 pasted: the first 10 go in", std::string(990, 'a'), "0123456789ABCDEFGHIJ", 1000, "0123456789"},
        {"a full text takes nothing", std::string(1000, 'a'), "xyz", 1000, "aaa"},
        {"an emoji that would straddle the limit stays out", std::string(999, 'a'), emoji, 999, "aaa"},
        {"an emoji that fits goes in", std::string(998, 'a'), emoji, 1000, emoji},
    };
    for (const Case& c : cases) {
        editor->eventTextView()->setText(c.current);
        ASSERT_TRUE(editor->eventTextView()->becomeFirstResponder());
        // The range counts UTF-16 units and size() counts bytes. They agree here because the
        // current texts are plain ASCII.
        editor->eventTextView()->setSelectedRange(pf::TextRange{c.current.size(), 0});
        ASSERT_TRUE(driver.paste(c.paste)) << driver.lastError();
        const std::string text = editor->eventTextView()->text();
        EXPECT_EQ(pf::utf16Length(text), c.expectedLength) << c.what;
        EXPECT_TRUE(text.ends_with(c.expectedTail)) << c.what;
    }
    // Longer than the limit from the server: shown whole, deletions pass, insertions do not.
    editor->eventTextView()->setText(std::string(1200, 'b'));
    // 1200 - 1 = 1199 is still above the limit, yet the deletion must pass, or an overlong text
    // could not be shortened. The typed "c" is refused, so the length stays at 1199.
    ASSERT_TRUE(driver.deleteBackward(1));
    EXPECT_EQ(editor->eventTextView()->text().size(), 1199u);
    ASSERT_TRUE(driver.typeText("c"));
    EXPECT_EQ(editor->eventTextView()->text().size(), 1199u);
    // The place takes 256.
    ASSERT_TRUE(editor->placeTextField()->becomeFirstResponder());
    ASSERT_TRUE(driver.paste(std::string(300, 'p')));
    EXPECT_EQ(editor->placeTextField()->text().size(), 256u);
}

TEST_F(CalendarEventViewTest, TheShareRangeMovesTheRowsAndRefusesDepartmentsItCannotOffer) {
    companionsOn();
    openNew();
    ASSERT_TRUE(driver.tapSegment(editor->segControl(), 1));
    driver.settle();
    EXPECT_EQ(alertText(), "word_department / no word_department");
    // The segment stays on departments although none can be offered. The save that follows is then
    // stopped by the check for a chosen department, before a request goes out.
    EXPECT_EQ(editor->segControl()->selectedSegmentIndex(), 1) << "the index stays";
    type("x");
    save();
    EXPECT_EQ(alertText(), "select word_department / word_please_select_one");
    EXPECT_TRUE(targets().empty());

    // Layouts, the phone book's strip (220 high) installed: y of the permission controls and of
    // the companion rows per range.
    struct Layout {
        int64_t range;
        bool permissionShown, stripShown;
        double permissionTop, omeTop;
    };
    departments();
    ASSERT_TRUE(editor->departmentStrip());
    // Range 0 hides the permission controls and leaves the companion rows at 470. Range 2 shows
    // them, pushing the rows down by 100 to 570. Range 1 opens the strip as well and moves both by
    // another 230, to 700 and 800. The final return to range 0 shows that the layout folds back
    // without leftovers.
    for (const Layout& l : {Layout{0, false, false, 470, 470}, Layout{2, true, false, 470, 570},
                            Layout{1, true, true, 700, 800}, Layout{0, false, false, 470, 470}}) {
        // An earlier pass may have left the form scrolled, and the segment has to be on screen to
        // be tapped.
        editor->backView()->setContentOffset(pf::Point{0, 0});
        ASSERT_TRUE(driver.tapSegment(editor->segControl(), static_cast<size_t>(l.range))) << driver.lastError();
        driver.wait(1);  // the collapse's content size change
        EXPECT_EQ(editor->permissionBtn()->isHidden(), !l.permissionShown) << l.range;
        EXPECT_EQ(editor->permissionSubView()->frame().origin.y, l.permissionTop) << l.range;
        EXPECT_EQ(editor->omeView()->frame().origin.y, l.omeTop) << l.range;
        EXPECT_EQ(!editor->departmentStrip()->stripView()->isHidden(), l.stripShown) << l.range;
    }
    // Re-tapping the chosen departments recomputes the title from the hub's slots.
    editor->backView()->setContentOffset(pf::Point{0, 0});
    ASSERT_TRUE(driver.tapSegment(editor->segControl(), 1));
    driver.settle();
    // The slot is filled directly, as if a department had been chosen. Tapping the selected
    // segment again must look the key K2 up and show "Board", with the two free slots left blank.
    hub->shareTarget1 = "K2";
    editor->backView()->setContentOffset(pf::Point{0, 0});
    ASSERT_TRUE(driver.tapSegment(editor->segControl(), 1)) << driver.lastError();
    driver.settle();
    EXPECT_EQ(editor->shareTitle()->text(), "departments Board||");
    EXPECT_EQ(editor->backView()->contentSize().height, CalendarEventView::kContentHeightWithCompanions + 230 - 52);
}

TEST_F(CalendarEventViewTest, TheMenuOpensANewEventUnlessTheCalendarIsOff) {
    open();
    ASSERT_TRUE(driver.tapBarButton("word_menu")) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertAction("button_create_new_one")) << driver.lastError();
    driver.settle();
    const auto opened = std::dynamic_pointer_cast<CalendarEventView>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->eventIndex(), CalendarEventView::kNewEventIndex);
    // Opening the editor marks the calendar as not needing a reload. A successful save clears the
    // mark again, as the save test checks.
    EXPECT_TRUE(hub->noNeedRefresh);
    navigation->popViewControllerAnimated(false);
    driver.settle();

    // The menu entry is still offered, and the refusal comes when it is chosen: an alert without a
    // title, with the calendar screen left on top.
    record->disableCalendar = 1;
    ASSERT_TRUE(driver.tapBarButton("word_menu"));
    ASSERT_TRUE(driver.tapAlertAction("button_create_new_one"));
    driver.settle();
    EXPECT_EQ(alertText(), " / message_capability_not_provided");
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(CalendarEventViewTest, ThePickerAddsSwipesAwayAndReportsOnClose) {
    companionsOn();
    openNew();
    editor->refreshCompanion({person("a")});
    ASSERT_TRUE(driver.tap(editor->companionBtn()));
    driver.settle();
    auto picker = presentedPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(rightTitle(*picker), "button_add");
    // Person a is already listed and is not added twice, so this brings in b and c.
    picker->didSelectUser({person("a"), person("b"), person("c")});
    auto renamed = person("b");
    renamed->user_nm = "Bee";
    // Same id as b but another name: the record is appended, so equality of the id alone does not
    // make a duplicate.
    picker->didSelectUser({renamed});
    EXPECT_EQ(namesOf(picker->tableViewDataSource()), (std::vector<std::string>{"Name a", "Name b", "Name c", "Bee"}));
    ASSERT_TRUE(driver.swipe(driver.findByText("Name a"), pf::SwipeDirectionLeft)) << driver.lastError();
    driver.settle();
    ASSERT_TRUE(driver.tap("Delete")) << driver.lastError() << driver.dump();
    driver.settle();
    // Closing hands the picker's list to the editor, with a removed and the order kept.
    ASSERT_TRUE(driver.tapBarButton("word_close"));
    driver.settle();
    EXPECT_FALSE(editor->presentedViewController());
    EXPECT_EQ(namesOf(editor->companionList()), (std::vector<std::string>{"Name b", "Name c", "Bee"}));

    // The substitute: one at a time, replaced; none listed for the blank record, null on close.
    ASSERT_TRUE(driver.tap(editor->substitutionInfoBtn()));
    driver.settle();
    picker = presentedPicker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->tableViewDataSource().empty());
    EXPECT_EQ(rightTitle(*picker), "button_select");
    picker->didSelectUser({person("s")});
    // For the substitute a new choice replaces the old one instead of joining it, so t is what
    // remains.
    picker->didSelectUser({person("t")});
    EXPECT_EQ(namesOf(picker->tableViewDataSource()), std::vector<std::string>{"Name t"});
    picker->backToEventEditView();
    driver.settle();
    EXPECT_EQ(editor->substitutionInfo()->user_id, "t");
    ASSERT_TRUE(driver.tap(editor->substitutionInfoBtn()));
    driver.settle();
    picker = presentedPicker();
    ASSERT_TRUE(picker);
    // Deletes the single row through the table's own handler. The picker then reports null, which
    // the editor turns into a blank record, so substitutionInfo() can still be read afterwards.
    picker->commitEditingStyle(*picker->companionTableView(), pf::TableViewCellEditingStyle::Delete, pf::IndexPath{0, 0});
    picker->backToEventEditView();
    driver.settle();
    EXPECT_TRUE(editor->substitutionInfo()->isEmpty());
    EXPECT_EQ(editor->substitutionInfoBtn()->titleForState(pf::ControlStateNormal), "");
}

// The demo company, alice signed in: the picker's way through the phone book's department and
// user lists on the emulator, installed as at start-up.
class CompanionSeamTest : public CalendarEventViewTest {
protected:
    Identity identity() const override { return {"demo", "alice", "alice123", "dc03DEMODEVICE"}; }
    std::unique_ptr<qvserver::Server> startServer(std::string& error) override {
        // The demo configuration supplies the departments and users, such as "Team" and "Carol
        // Clark", that the picker's lists are expected to show.
        return qvtest::startEmulatorAtDefaults(qvserver::ServerConfig::demo(), error);
    }
};

TEST_F(CompanionSeamTest, UsersChosenInTheDepartmentListsBecomeTheEditorsCompanions) {
    companionsOn();
    // Loads the departments from the emulator before the picker needs them; without this list
    // there would be no "Team" to tap.
    ASSERT_EQ(hub->listCaches->refreshShareFolder(), 1);
    openNew();
    editor->refreshCompanion({person("bob")});
    ASSERT_TRUE(driver.tap(editor->companionBtn()));
    driver.settle();
    const auto picker = presentedPicker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(driver.tapBarButton("button_add")) << driver.lastError();
    driver.settle();
    ASSERT_TRUE(driver.tap("Team")) << driver.lastError();
    driver.settle();
    const auto users = std::dynamic_pointer_cast<UserSelectViewController>(picker->navigationController()->topViewController());
    ASSERT_TRUE(users);
    // Row 2 is tapped before row 0. The result lists Carol before Alice, so users are added in the
    // order of the taps and after the companion already there.
    ASSERT_TRUE(driver.tapRow(users->userTableView(), pf::IndexPath{0, 2})) << driver.lastError();
    ASSERT_TRUE(driver.tapRow(users->userTableView(), pf::IndexPath{0, 0})) << driver.lastError();
    driver.settle();
    users->addButtonClick();
    driver.settle();
    // Adding the users closes the department lists and returns to the picker, which still has to
    // be closed to pass them on.
    EXPECT_EQ(picker->navigationController()->topViewController(), picker);
    ASSERT_TRUE(driver.tapBarButton("word_close")) << driver.lastError();
    driver.settle();
    EXPECT_EQ(namesOf(editor->companionList()), (std::vector<std::string>{"Name bob", "Carol Clark", "Alice Adams"}));
    EXPECT_EQ(editor->companionBtn()->titleForState(pf::ControlStateNormal), "Name bob,Carol Clark,Alice Adams");
    snapshot("event-companions");
}

// The editor let go while its date wheels are up and the department list is open over its
// companion picker (the window's stack replaced, as a sign-out does): the editor, the picker,
// the list and the wheels all go, and the clock running on finds nothing of theirs to call.
TEST_F(CompanionSeamTest, TheEditorGoesWithItsDateWheelsAndDepartmentListOpen) {
    companionsOn();
    ASSERT_EQ(hub->listCaches->refreshShareFolder(), 1);
    openNew();
    ASSERT_TRUE(driver.tap(editor->beginTimeBtn())) << driver.lastError();
    driver.settle();
    ASSERT_TRUE(editor->timePickerView()->window());
    // The action is sent to the button directly instead of through a tap on the screen, as the
    // date wheels are still up.
    editor->companionBtn()->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    driver.settle();
    // The test keeps weak pointers to everything it watches, since a strong one would itself keep
    // the object alive. Temporaries from lock() end with their statement.
    std::weak_ptr<CompanionViewController> pickerGone = presentedPicker();
    ASSERT_FALSE(pickerGone.expired());
    ASSERT_TRUE(driver.tapBarButton("button_add")) << driver.lastError();
    driver.settle();
    const std::weak_ptr<pf::ViewController> departments = pickerGone.lock()->navigationController()->topViewController();
    // Makes sure the top screen is a list above the picker. Otherwise the last checks would watch
    // the picker twice.
    ASSERT_NE(departments.lock(), pickerGone.lock());
    const std::weak_ptr<CalendarEventView> gone = editor;
    const std::weak_ptr<pf::PickerView> wheelsGone = editor->timePickerView();

    // The fixture's own references go first. Replacing the window's root and resetting
    // `navigation` then releases the old stack, so whatever still lives afterwards is held by
    // something inside the screens.
    editor.reset();
    home.reset();
    window->setRootViewController(std::make_shared<pf::ViewController>());
    navigation.reset();
    driver.settle();
    // Two seconds give pending animations and delayed calls time to fire after their owners are
    // gone; one that still reached for them would show up here.
    driver.wait(2);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(pickerGone.expired());
    EXPECT_TRUE(departments.expired());
    EXPECT_TRUE(wheelsGone.expired());
}

}  // namespace
}  // namespace qv::test
