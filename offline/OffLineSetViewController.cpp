/*
 * Shows the offline settings as a grouped table and turns its switches and buttons into
 * notifications, settings changes or background work. The table holds a notice row, a briefcase
 * row that may be hidden, and the engine's jobs split by folder type. Jobs are read from the
 * engine again for each question the table asks, so rows follow the current list, and a control
 * finds its job through the list index packed in its tag. While the screen is showing, the engine
 * holds a weak reference to it and calls back to refresh labels or redraw rows. These calls belong
 * on the main thread.
 */
#include "offline/OffLineSetViewController.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVButton.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "offline/OffLineEngineThread.h"
#include "offline/OfflineUpdateCheck.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

#include <set>

namespace qv {

namespace {

constexpr double kMargin = 20;
constexpr double kStatusBarAndNavigation = 64;
const pf::Color kHeaderColor = pf::Color::fromRgb255(88, 97, 118);
const pf::Color kBackground = pf::Color::fromRgb255(211, 211, 211);
constexpr const char* kNoticeCell = "OffLineCell_CheckData";
constexpr const char* kBriefCaseCell = "OffLineCell_BriefCase";
constexpr const char* kJobCell = "OffLineCell_Data";

double screenWidth() { return pf::Screen::main().bounds().size.width; }
double screenHeight() { return pf::Screen::main().bounds().size.height; }
// The x of an element that sits further right on a tall screen.
double rightColumn(double tall, double other) { return QVCommon::isIphoneXOverScreenSize() ? tall : other; }

// Null without a hub; areaPermitted then treats the areas as permitted.
std::shared_ptr<StorageServiceConfig> settingsConfig() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->storageConfig : nullptr;
}

std::shared_ptr<pf::Label> boldLabel(pf::Rect frame, double size, int64_t tag, const std::string& text = {}) {
    auto label = std::make_shared<pf::Label>(frame);
    label->setFont(pf::Font::boldSystemFont(size));
    label->setTag(tag);
    label->setText(text);
    return label;
}

// Null when no view has the tag or the view is not a label, so callers test before use.
pf::Label* labelIn(pf::View& content, int64_t tag) { return dynamic_cast<pf::Label*>(content.viewWithTag(tag).get()); }

std::shared_ptr<pf::Switch> switchAtRight(double y) {
    auto control = std::make_shared<pf::Switch>();
    control->setFrame({screenWidth() - kMargin - pf::Switch::kSize.width, y, pf::Switch::kSize.width, pf::Switch::kSize.height});
    return control;
}

// The switches pass "filename" as the name key and the start button passes "filepath"; the server
// path is under "uk" for both.
pf::Value switchInfo(const JobObject& job, const char* nameKey) {
    return pf::Value(pf::Value::Dictionary{{nameKey, pf::Value(job.name())}, {"uk", pf::Value(job.serverPath())}});
}

}  // namespace

OffLineSetViewController::OffLineSetViewController() = default;

// Control handlers capture this weak form: the screen owns the table, which owns the cells and
// their handlers, so a strong capture would keep the screen alive for good. The screen must
// already be owned by a shared pointer.
std::weak_ptr<OffLineSetViewController> OffLineSetViewController::weakSelf() {
    return std::static_pointer_cast<OffLineSetViewController>(shared_from_this());
}

// Null without a hub, and possibly with one, so each caller checks it first.
std::shared_ptr<OffLineBatchThread> OffLineSetViewController::engine() const {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->offlineThread.get() : nullptr;
}

// Without an engine the list is empty, and the job sections then have headers but no rows.
std::vector<std::shared_ptr<JobObject>> OffLineSetViewController::jobs() const {
    const auto offline = engine();
    return offline ? offline->jobs() : std::vector<std::shared_ptr<JobObject>>{};
}

void OffLineSetViewController::loadView() {
    // The base class goes first because the lines below use view().
    QVViewController::loadView();
    setTitle(pf::localized("button_offline_setting"));
    view()->setBackgroundColor(kBackground);
    table_ = std::make_shared<pf::TableView>(
        pf::Rect(0, 0, screenWidth(), screenHeight() - kStatusBarAndNavigation), pf::TableViewStyle::Grouped);
    table_->setAutoresizingMask(pf::AutoresizingFlexibleWidth);
    // The table takes shared pointers to its data source and delegate, so this cannot run from the
    // constructor, where no shared owner exists yet.
    const auto self = std::static_pointer_cast<OffLineSetViewController>(shared_from_this());
    table_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    table_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    view()->addSubview(table_);
}

void OffLineSetViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
    const auto offline = engine();
    // The engine's work may be of another class; of() then gives null and no screen is registered.
    if (auto* work = offline ? OffLineEngineThread::of(*offline) : nullptr) work->setController(weakSelf());
}

void OffLineSetViewController::viewDidAppear(bool animated) {
    QVViewController::viewDidAppear(animated);
    // Called before the reload, so the rows are filled from the jobs as this call leaves them.
    if (const auto offline = engine()) offline->isTurnOffFromTime();
    reloadTable();
}

void OffLineSetViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    const auto offline = engine();
    // An empty reference ends the engine's calls to this screen while it is not showing.
    if (auto* work = offline ? OffLineEngineThread::of(*offline) : nullptr) work->setController({});
}

void OffLineSetViewController::reloadTable() {
    // The table does not exist until loadView has run.
    if (table_) table_->reloadData();
}

// ---- sections

bool OffLineSetViewController::briefCaseHidden() const {
    const auto record = commonAppDelegate::configDefine();
    // The briefcase shows only when both settings agree: not disabled, and enabled. Without a
    // settings record it is hidden.
    return !record || record->disableOfflineBriefCase.load() || !record->enableOfflineBriefCase.load();
}

int64_t OffLineSetViewController::logicalSection(int64_t section) const {
    // Turns the table's section number into the fixed one that counts the briefcase as present.
    // With the briefcase hidden, table sections 1 and 2 become 2 and 3; section 0 is the same
    // either way.
    return section >= 1 && briefCaseHidden() ? section + 1 : section;
}

int64_t OffLineSetViewController::tableSection(int64_t folderType) const {
    // The way back for job sections: folder type 1 is section 3 with the briefcase shown and 2
    // with it hidden. It must stay in step with logicalSection, or refreshes reach the wrong rows.
    return folderType + (briefCaseHidden() ? 1 : 2);
}

bool OffLineSetViewController::areaPermitted(int64_t folderType) const {
    const auto config = settingsConfig();
    if (!config) return true;
    // Going by this test, a nonzero value permits the area and zero forbids it.
    return (folderType == 0 ? config->disableOfflineMyFolder : config->disableOfflineShareFolder).load() != 0;
}

// Finds the row-th job of one folder type. The index it sets is the place in the whole job list,
// which the control tags need, not the row. For jobs of types 0, 1, 1, type 1 and row 1 give index
// 2. When nothing is found, index is left as it was.
std::shared_ptr<JobObject> OffLineSetViewController::jobAt(int64_t folderType, int64_t row, int64_t& index) const {
    const auto list = jobs();
    int64_t seen = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->folderType != folderType) continue;
        if (seen++ == row) {
            index = static_cast<int64_t>(i);
            return list[i];
        }
    }
    return nullptr;
}

// The reverse of jobAt: counts only jobs of the same type, so the result is a row within that
// type's section, or -1 for an unknown name.
int64_t OffLineSetViewController::rowOfJob(int64_t folderType, const std::string& name) const {
    int64_t row = 0;
    for (const auto& job : jobs()) {
        if (job->folderType != folderType) continue;
        if (job->name() == name) return row;
        ++row;
    }
    return -1;
}

// Must agree with logicalSection and tableSection, which shift by one under the same condition.
int64_t OffLineSetViewController::numberOfSectionsInTableView(pf::TableView& /*table*/) { return briefCaseHidden() ? 3 : 4; }

int64_t OffLineSetViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t section) {
    const int64_t logical = logicalSection(section);
    if (logical == kNotice || logical == kBriefCase) return 1;
    const int64_t type = logical == kMyFolder ? 0 : 1;
    int64_t count = 0;
    for (const auto& job : jobs()) count += job->folderType == type ? 1 : 0;
    return count;
}

double OffLineSetViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const int64_t logical = logicalSection(indexPath.section);
    if (logical == kNotice || logical == kBriefCase) return kRowHeight;
    int64_t index = 0;
    const auto job = jobAt(logical == kMyFolder ? 0 : 1, indexPath.row, index);
    // Only a job that is switched on gets the tall row with status, progress and validity. A job
    // that has gone since the rows were counted gets the short height.
    return job && !job->isDel ? kJobRowHeight : kRowHeight;
}

double OffLineSetViewController::heightForHeaderInSection(pf::TableView& /*table*/, int64_t section) {
    // The first section has no header view, so it takes no height either.
    return section == 0 ? 0 : kRowHeight;
}

double OffLineSetViewController::heightForFooterInSection(pf::TableView& /*table*/, int64_t /*section*/) { return 0; }

// True as soon as one job of the area qualifies; a forbidden area or one without jobs gives false.
bool OffLineSetViewController::allSyncEnabled(int64_t folderType) const {
    if (!areaPermitted(folderType)) return false;
    for (const auto& job : jobs()) {
        if (job->folderType != folderType) continue;
        if (folderType == 0 && !job->isDel) return true;
        const int64_t flag = job->infoJob ? job->infoJob->offlineflg : -1;
        // For folder type 1 the flag decides first: 2 counts even when the job is off, 0 never
        // counts, and other values, including -1 for a missing record, count only when the job is
        // on. So flag 1 with isDel set does not enable the button.
        if (folderType == 1 && (flag == 2 || (flag != 0 && !job->isDel))) return true;
    }
    return false;
}

std::shared_ptr<pf::View> OffLineSetViewController::viewForHeaderInSection(pf::TableView& /*table*/, int64_t section) {
    const int64_t logical = logicalSection(section);
    if (logical == kNotice) return nullptr;
    auto header = std::make_shared<pf::View>(pf::Rect(0, 0, screenWidth(), kRowHeight));
    const char* key = logical == kBriefCase ? "folder_name_briefcase"
                      : logical == kMyFolder ? "folder_name_myfolder2"
                                             : "folder_name_sharefolder2";
    auto label = boldLabel({kMargin, 0, 140, kRowHeight}, 17, 0, pf::localized(key));
    label->setTextColor(kHeaderColor);
    header->addSubview(label);
    if (logical == kBriefCase) return header;
    const int64_t type = logical == kMyFolder ? 0 : 1;
    auto button = QVButton::createNewQVButtonDefault();
    button->setTitle(pf::localized("word_all_sync"));
    button->setTitleColor(pf::Color(0.5, 0.5, 0.5), pf::ControlStateDisabled);
    // Both areas have a button with the same title; the added key tells them apart.
    button->setAccessibilityLabel(std::string("word_all_sync ") + key);
    button->setTag(kAllSyncTag);
    button->setFrame({rightColumn(235, 180), 3, 130, 36});
    // The state is fixed when the header is built, so a change of a job shows only after its
    // section is reloaded.
    button->setEnabled(allSyncEnabled(type));
    std::weak_ptr<OffLineSetViewController> weak = weakSelf();
    button->addTarget(pf::ControlEventTouchUpInside, [weak, type](pf::Control&) {
        if (auto self = weak.lock()) self->clickAreaUpdate(type);
    });
    header->addSubview(button);
    return header;
}

// ---- rows

std::shared_ptr<pf::TableViewCell> OffLineSetViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                  pf::IndexPath indexPath) {
    const int64_t logical = logicalSection(indexPath.section);
    if (logical == kNotice) return noticeCell(table);
    if (logical == kBriefCase) return briefCaseCell(table);
    return jobCell(table, logical == kMyFolder ? 0 : 1, indexPath.row);
}

std::shared_ptr<pf::TableViewCell> OffLineSetViewController::noticeCell(pf::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(kNoticeCell);
    // A reused cell comes back as it was left; the switch takes its value from the settings only
    // when the cell is built.
    if (cell) return cell;
    cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, kNoticeCell);
    cell->contentView()->addSubview(boldLabel({kMargin, 7, 220, 32}, 17, 0, pf::localized("word_check_over_notice")));
    auto control = switchAtRight(9);
    control->setAccessibilityLabel("word_check_over_notice");
    const auto record = commonAppDelegate::configDefine();
    // Off as well when there is no engine, whatever the setting says.
    control->setOn(engine() && record && record->offlineNotifyDifference.load());
    std::weak_ptr<OffLineSetViewController> weak = weakSelf();
    control->addTarget(pf::ControlEventValueChanged, [weak](pf::Control& sender) {
        if (auto self = weak.lock()) self->DidSwitchCheckData(sender);
    });
    cell->contentView()->addSubview(control);
    return cell;
}

std::shared_ptr<pf::TableViewCell> OffLineSetViewController::briefCaseCell(pf::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(kBriefCaseCell);
    if (!cell) {
        cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, kBriefCaseCell);
        cell->contentView()->addSubview(boldLabel({kMargin, 7, 220, 32}, 17, kBriefCaseValidityTag));
        auto button = QVButton::createNewQVButtonDefault();
        button->setTitle(pf::localized("offline_briefcase_delete_all"));
        button->setAccessibilityLabel("offline_briefcase_delete_all");
        button->titleLabel().setFont(pf::Font::boldSystemFont(12));
        button->setTag(kBriefCaseDeleteTag);
        button->setFrame({rightColumn(255, 200), 6, 100, 32});
        std::weak_ptr<OffLineSetViewController> weak = weakSelf();
        button->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
            if (auto self = weak.lock()) self->doClickBriefCaseDelete();
        });
        cell->contentView()->addSubview(button);
    }
    // Outside the creation block, so a reused cell also gets the current validity text.
    if (auto* validity = labelIn(*cell->contentView(), kBriefCaseValidityTag)) {
        validity->setText(StorageServiceLogic::TimeOfOffLineDisapper());
    }
    return cell;
}

// Creation adds the parts that are the same for every job; whatever depends on the job is set by
// fillJobRow on each use, because a reused cell may last have shown another job.
std::shared_ptr<pf::TableViewCell> OffLineSetViewController::jobCell(pf::TableView& table, int64_t folderType, int64_t row) {
    auto cell = table.dequeueReusableCellWithIdentifier(kJobCell);
    if (!cell) {
        cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, kJobCell);
        const auto content = cell->contentView();
        auto name = boldLabel({kMargin, 7, 220, 32}, 17, kNameTag);
        name->setLineBreakMode(pf::LineBreakMode::TruncateMiddle);
        content->addSubview(name);
        auto control = switchAtRight(9);
        std::weak_ptr<OffLineSetViewController> weak = weakSelf();
        control->addTarget(pf::ControlEventValueChanged, [weak](pf::Control& sender) {
            if (auto self = weak.lock()) self->DidSwitch(sender);
        });
        content->addSubview(control);
        content->addSubview(boldLabel({kMargin, 51, 160, 32}, 12, kStatusTag));
        auto progress = boldLabel({rightColumn(235, 180), 51, 120, 32}, 12, kProgressTag);
        progress->setTextAlignment(pf::TextAlignment::Right);
        // The caption lies inside the progress label, so hiding that label hides both. Its own tag
        // keeps it apart when labels are looked up.
        progress->addSubview(boldLabel({0, 0, 120, 32}, 12, kProgressCaptionTag, pf::localized("word_progress_is")));
        content->addSubview(progress);
        content->addSubview(boldLabel({kMargin, 95, 220, 32}, 12, kValidityTag));
        auto start = QVButton::createNewQVButtonDefault();
        start->setTitle(pf::localized("title_status_download"));
        start->titleLabel().setFont(pf::Font::boldSystemFont(12));
        start->setFrame({rightColumn(255, 200), 91, 100, 32});
        start->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control& sender) {
            if (auto self = weak.lock()) self->doClickStartButton(sender);
        });
        content->addSubview(start);
    }
    int64_t index = 0;
    // The jobs are read again here, so the row's job may be gone by now; the cell is then returned
    // without being filled.
    if (const auto job = jobAt(folderType, row, index)) fillJobRow(*cell, job, index);
    return cell;
}

void OffLineSetViewController::fillJobRow(pf::TableViewCell& cell, const std::shared_ptr<JobObject>& job, int64_t index) {
    const auto content = cell.contentView();
    const std::string name = job->name();
    const bool permitted = areaPermitted(job->folderType);
    std::string shown = name;
    if (job->folderType == 0 && job->infoJobMyFolder) {
        // Only the shown text is converted. Accessibility labels and row lookups keep the job's
        // own name, which also stands in when the conversion gives nothing.
        shown = StorageServiceLogic::convertJobFolderName(job->infoJobMyFolder.get()).value_or(name);
    }
    if (auto* label = labelIn(*content, kNameTag)) label->setText(shown);
    pf::Switch* control = nullptr;
    pf::Control* start = nullptr;
    // The switch and the button are found by type, since their tags change with the job. They must
    // stay direct children of the content view, one of each, or the loop misses them or picks the
    // last.
    for (const auto& child : content->subviews()) {
        if (auto* each = dynamic_cast<pf::Switch*>(child.get())) control = each;
        if (auto* each = dynamic_cast<QVButton*>(child.get())) start = each;
    }
    if (control == nullptr || start == nullptr) return;
    // Each job has its own range of kTagsPerJob tags, and dividing a tag by that number gives the
    // job's index back. This holds for the button only while kStartButtonTag is below kTagsPerJob.
    control->setTag(kTagsPerJob * index);
    control->setAccessibilityLabel(name);
    start->setTag(kTagsPerJob * index + kStartButtonTag);
    start->setAccessibilityLabel(name + " title_status_download");
    // -1 stands for a job without a record and matches none of the flag values tested here.
    const int64_t flag = job->infoJob ? job->infoJob->offlineflg : -1;
    bool on = !job->isDel;
    bool enabled = permitted;
    if (job->folderType == 0) {
        on = on && permitted;
    } else {
        // For folder type 1 the user can move the switch only at flag 1; at 2, for example, it
        // shows its state but is disabled.
        enabled = permitted && flag == 1;
        on = on && permitted;
    }
    // For folder type 0 the details follow the shown switch; for type 1 they follow the job alone.
    // In a forbidden area a type 1 job with isDel unset therefore shows its switch off but keeps
    // its details, which matches the row height chosen from isDel.
    const bool details = job->folderType == 0 ? on : !job->isDel;
    control->setEnabled(enabled);
    control->setOn(on);
    for (const int64_t tag : {kStatusTag, kProgressTag, kValidityTag}) {
        if (const auto element = content->viewWithTag(tag)) element->setHidden(!details);
    }
    start->setHidden(!details);
    // Hidden labels keep their old texts, which are renewed before they are shown again.
    if (details) fillStatus(*content, *job);
}

std::string OffLineSetViewController::validityText(const JobObject& job) const {
    // Jobs of folder type 0 and jobs without a record have no expiry of their own and show the
    // general time.
    if (job.folderType == 0 || !job.infoJob) return StorageServiceLogic::TimeOfOffLineDisapper();
    const std::string text = StorageServiceLogic::TimeOfOffLineDisapper(job.infoJob->expiretime);
    // The result is recognised by comparing localized texts, so both sides must use the same key.
    // At flag 2, "no time" is shown as ended.
    if (text == pf::localized("word_enabled_time_none") && job.infoJob->offlineflg == 2) {
        return pf::localized("word_enabled_time_end");
    }
    return text;
}

// Shared by the full row fill and the engine's label refresh, so both show the same texts for the
// same job.
void OffLineSetViewController::fillStatus(pf::View& content, const JobObject& job) {
    if (auto* label = labelIn(content, kStatusTag)) label->setText(getStatusStringFromJob(&job));
    if (auto* label = labelIn(content, kProgressTag)) label->setText(getPercentStringFromJob(&job));
    if (auto* label = labelIn(content, kValidityTag)) label->setText(validityText(job));
}

std::string OffLineSetViewController::getStatusStringFromJob(const JobObject* job) {
    if (job == nullptr) return {};
    switch (job->status.load()) {
        case 0: return pf::localized("word_status_none");
        case 1: return pf::localized("word_status_deal_over");
        case 2: return pf::localized("word_status_deal_obj_creating");
        // Status 3 covers both a running and an interrupted download; isDownloading decides
        // between the two texts.
        case 3: return pf::localized(job->isDownloading ? "word_status_downloading" : "word_status_download_break");
        default: return {};
    }
}

std::string OffLineSetViewController::getPercentStringFromJob(const JobObject* job) {
    if (job == nullptr) return {};
    switch (job->status.load()) {
        case 0:
        case 2: return pf::localized("word_none");
        case 1: return pf::localized("word_over");
        // An index of 3 with a count of 12 gives "3/12".
        case 3: return pf::format("%ld/%ld", job->data->downloadIndex, job->data->downloadCount);
        default: return {};
    }
}

// ---- what the engine calls

void OffLineSetViewController::ChangeLabelStatus(const std::shared_ptr<JobObject>& job) {
    // Other folder types have no section in the table, so there is no row to refresh.
    if (!job || !table_ || (job->folderType != 0 && job->folderType != 1)) return;
    const int64_t row = rowOfJob(job->folderType, job->name());
    if (row < 0) return;
    const auto cell = table_->cellForRowAtIndexPath({tableSection(job->folderType), row});
    // A row without a cell at the moment is filled when the table next asks for it, and a job that
    // is off has its details hidden.
    if (!cell || job->isDel) return;
    fillStatus(*cell->contentView(), *job);
    cell->setNeedsDisplay();
}

// On and off share one redraw, since the row reads its state from the job and not from which call
// came.
void OffLineSetViewController::exeSwitchOn(const std::string& key) { redrawJobRow(key); }

void OffLineSetViewController::exeSwitchOff(const std::string& key) { redrawJobRow(key); }

// Splits a server path into folder type and job name: "/SHAREFOLDER/Sales" gives type 1 and
// "Sales", the 13 being the length of the prefix. A path with neither prefix, or a name not in the
// list, changes nothing.
void OffLineSetViewController::redrawJobRow(const std::string& key) {
    if (!table_) return;
    int64_t type = -1;
    std::string name;
    if (key.starts_with("/FOLDER/")) {
        type = 0;
        name = key.substr(8);
    } else if (key.starts_with("/SHAREFOLDER/")) {
        type = 1;
        name = key.substr(13);
    }
    const int64_t row = type < 0 ? -1 : rowOfJob(type, name);
    if (row < 0) return;
    table_->beginUpdates();
    table_->reloadRowsAtIndexPaths({{tableSection(type), row}}, pf::TableViewRowAnimation::None);
    std::set<int64_t> sections;
    // All sections but the first are reloaded with the row, because their headers hold the sync
    // buttons, whose enabled state depends on the jobs.
    for (int64_t section = 1; section < table_->numberOfSections(); ++section) sections.insert(section);
    table_->reloadSections(sections, pf::TableViewRowAnimation::None);
    table_->endUpdates();
}

// ---- actions

void OffLineSetViewController::DidSwitch(pf::Control& sender) {
    auto* control = dynamic_cast<pf::Switch*>(&sender);
    const auto list = jobs();
    const int64_t index = sender.tag() / kTagsPerJob;
    // The list may have become shorter since the row was filled, so the index from the tag is
    // checked before use.
    if (control == nullptr || index < 0 || index >= static_cast<int64_t>(list.size())) return;
    const auto& job = list[static_cast<size_t>(index)];
    const int64_t status = job->status.load();
    const bool busy = status == 2 || status == 3;
    // Read once: the redraw below refills the reused rows, this switch too.
    const bool on = control->isOn();
    // A job in status 2 or 3 cannot be switched on: the switch goes back and neither the job nor
    // the engine hears of it. Switching off is let through in every status.
    if (on && busy) {
        control->setOn(false);
        return;
    }
    if (!on && busy) control->setEnabled(false);
    const pf::Value info = switchInfo(*job, "filename");
    // Set before the redraw, which reads it for the switch, the details and the row height.
    job->isDel = !on;
    redrawJobRow(job->serverPath());
    // Posted last, when the job's flag and the row already show the new state; this method itself
    // does no downloading or clearing.
    pf::NotificationCenter::defaultCenter().post(std::string(on ? JobObject::kOEOnButton : JobObject::kOEOffButton),
                                                 this, info);
}

void OffLineSetViewController::DidSwitchCheckData(pf::Control& sender) {
    const auto* control = dynamic_cast<pf::Switch*>(&sender);
    const auto record = commonAppDelegate::configDefine();
    // Without a settings record there is nowhere to keep the choice, so the switch moves but
    // nothing is stored.
    if (control == nullptr || !record) return;
    record->offlineNotifyDifference = control->isOn();
    (void)record->save();
}

void OffLineSetViewController::doClickStartButton(pf::Control& sender) {
    const auto list = jobs();
    // The division drops the button's offset within the job's tag range and leaves the list index.
    const int64_t index = sender.tag() / kTagsPerJob;
    if (index < 0 || index >= static_cast<int64_t>(list.size())) return;
    const auto& job = list[static_cast<size_t>(index)];
    // The job's status is not looked at here; the request is posted in every status.
    pf::NotificationCenter::defaultCenter().post(std::string(JobObject::kOEStartDownloadButton), this,
                                                 switchInfo(*job, "filepath"));
}

void OffLineSetViewController::clickAreaUpdate(int64_t folderType) {
    const auto offline = engine();
    auto* work = offline ? OffLineEngineThread::of(*offline) : nullptr;
    if (work == nullptr) return;
    // The raw pointer may be captured because the engine joins this thread when it stops. The
    // screen is not captured, so it can close while the check runs. Once the engine has stopped,
    // nothing is started.
    work->startInBackground([work, folderType] { work->check().clickAreaUpdateInOtherThread(folderType); });
}

void OffLineSetViewController::doClickBriefCaseDelete() { StorageServiceLogic::deleteALLBriefCase(); }

}  // namespace qv
