/*
 * Fills the first configured company with sample content in three separate passes. populate writes
 * files, folders, slide lists, locks and chat posts into the ObjectStore and leaves a marker file
 * behind, so it does its work once per data folder. addRecords and addLogEntries have no such
 * marker and seed contacts, calls, events and log entries on each call. Plain files go through
 * addFile with the owner's metadata from metaFor. addLogEntries looks up the handbook that
 * populate stored, so populate has to come first for the upload entry to appear.
 */
#include "server/DemoData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>

#include "server/ActivityLog.h"
#include "server/ChatRooms.h"
#include "server/DemoChatPosts.h"
#include "server/DemoMedia.h"
#include "server/FormDocuments.h"
#include "server/PageDocuments.h"
#include "server/PictureEncoder.h"
#include "server/RecordServices.h"
#include "server/WirePaths.h"
#include "server/WireText.h"

namespace qvserver {

namespace fs = std::filesystem;

namespace {

// The parent folders are made first because an ofstream does not create them. Binary mode keeps
// PNG bytes and CR LF line ends exactly as given.
void writeFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// folder and name are borrowed pointers, so the strings behind them must outlive the addFile call.
// With pages at 0 the file gets neither page pictures nor a thumbnail.
struct DemoFile {
    const char* folder;  // below the area root, "" for the root
    const char* name;
    std::string content;
    int pages;
};

// Stores one file below root, making the folders on its path as it goes. Callers name the same
// folder again and again, so this relies on makeFolder handing back a folder that is already
// there.
void addFile(ObjectStore& store, const StoredObject& root, const DemoFile& file, const StoredObject& meta) {
    StoredObject parent = root;
    // Each step makes the next folder inside the one before: "Docs/Archive" gives Docs, then
    // Archive within it. Empty parts are skipped, so a folder of "" leaves the file directly in
    // root.
    for (const auto& name : wire::split(file.folder, '/')) {
        if (!name.empty()) parent = store.makeFolder(parent.id, name, meta);
    }
    // The staging name is built from the file name alone, so the Welcome.txt of two users uses the
    // same path. That works because each file is handed to putFile before the next one is written.
    const fs::path source = store.stagingDir() / ("demo-" + std::string(file.name));
    writeFile(source, file.content);
    StoredObject stored = store.putFile(parent.id, file.name, source, meta);
    // Pages count from 1 and can be written only now, since their paths need the id that putFile
    // returned. The colour shifts with the page so that pages can be told apart: page 1 gives
    // 0x4090A0, page 3 gives 0x80F0A0. From page 4 on, the green byte would carry into the red
    // one.
    for (int page = 1; page <= file.pages; ++page) {
        writeFile(store.pagePath(stored.id, page), DemoData::pagePicture(300, 424, 0x2060A0U + page * 0x203000U));
    }
    if (file.pages > 0) {
        writeFile(store.thumbnailPath(stored.id), DemoData::pagePicture(50, 70, 0x2060A0U));
        // stored is a local copy, so the page count reaches the store only through update.
        stored.pageCount = file.pages;
        store.update(stored);
    }
}

// A binder memo's name as clients write it: "mem", 32 upper-case hexadecimal digits, then
// the text with the blank, "!#$%&'()*+,/:;=?@[]" and every byte outside 7-bit ASCII written
// "%HH" (a line feed stays as it is).
std::string binderMemoName(const std::string& text) {
    static constexpr std::string_view kEscaped = " !#$%&'()*+,/:;=?@[]";
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The marker is fixed, so the same text gives the same name each time. A second memo with its
    // own identity would need another marker.
    std::string name = "mem5DEA1F0C2B7E4A9680D3C6F1B2A49E07";
    for (const char c : text) {
        // Plain char may be signed. Without the cast a byte such as 0xE5 could be negative, pass
        // the ASCII test below and index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        // "%" is itself in the escaped set, so an escape can't be confused with a literal percent
        // sign in the text.
        if (byte < 0x80 && kEscaped.find(c) == std::string_view::npos) {
            name.push_back(c);
            continue;
        }
        // The high half of the byte comes first: a blank, 0x20, becomes "%20".
        name += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
    return name;
}

// The binder "Ideas" with one memo in the folder of this month (local time).
void addBinder(ObjectStore& store, const StoredObject& root, const StoredObject& meta) {
    const std::time_t seconds = static_cast<std::time_t>(wire::nowMillis() / 1000);
    std::tm today{};
    localtime_r(&seconds, &today);
    char month[32];
    // tm_year counts from 1900 and tm_mon from 0, so March 2026 arrives as 126 and 2 and prints as
    // "2026/03". addFile splits this at the slash, which makes the month a folder inside the year.
    std::snprintf(month, sizeof month, "%04d/%02d", today.tm_year + 1900, today.tm_mon + 1);
    const std::string folder = std::string(".MEMO./Ideas/") + month;
    const std::string text = "Welcome to binders\nEach memo keeps its first words in its name.";
    const std::string name = binderMemoName(text);
    std::string body;
    // Only the body gets CR LF line ends. The name was built from the text before this step and
    // keeps its bare line feed.
    for (const char c : text) body += c == '\n' ? std::string("\r\n") : std::string(1, c);
    addFile(store, root, {folder.c_str(), name.c_str(), body, 0}, meta);
}

// One clock reading serves both times, so a new object starts with equal creation and change
// times. The user counts as both owner and author.
StoredObject metaFor(const UserAccount& user) {
    StoredObject meta;
    meta.owner = meta.author = user.id;
    meta.ownername = meta.authorname = user.name;
    meta.createdMs = meta.modifiedMs = wire::nowMillis();
    meta.deviceid = "demo";
    return meta;
}

// A file and a folder deleted from "Docs": they lie in the trash and remember where they were,
// who had changed them last and when.
void addTrash(ObjectStore& store, const StoredObject& root, const StoredObject& meta) {
    // This call also creates the trash folder. The makeFolder call after it is there to get the
    // folder's id for the lookup and for Drafts.
    addFile(store, root, {".Trash.", "Old plan.txt", "The plan before the last one.\r\n", 0}, meta);
    const StoredObject trash = store.makeFolder(root.id, ".Trash.", meta);
    // Takes the object by value, fills in where it came from and saves the copy with update. The
    // earlier author and change time are taken from meta, so the user appears to have deleted
    // their own work.
    const auto remember = [&meta, &store](StoredObject object, const std::string& place) {
        object.originalPath = place;
        object.preAuthor = meta.author;
        object.preAuthorname = meta.authorname;
        object.preModified = wire::rfc1123(meta.modifiedMs);
        store.update(object);
    };
    // The kind of object shows in the first part of the remembered path: /FILE for the file,
    // /FOLDER for the folder.
    if (const auto file = store.child(trash.id, "Old plan.txt")) remember(*file, "/FILE/Docs/Old plan.txt");
    remember(store.makeFolder(trash.id, "Drafts", meta), "/FOLDER/Docs/Drafts");
}

// "Pictures": 30 small pictures whose sizes and dates each differ and follow neither their
// names nor each other, so that every sort order shows a different list over two pages.
void addPictures(ObjectStore& store, const StoredObject& root, StoredObject meta) {
    constexpr int kPictures = 30;
    constexpr int64_t kHourMs = 3'600'000;
    // Kept before the loop, because meta.modifiedMs is overwritten for each picture. meta is a
    // by-value parameter, so the caller's times stay as they were.
    const int64_t now = meta.modifiedMs;
    const StoredObject folder = store.makeFolder(root.id, "Pictures", meta);
    for (int index = 0; index < kPictures; ++index) {
        // 11 and 7 share no factor with 30, so each product modulo 30 runs through 0 to 29 without
        // repeating. Index 1 gives size step 11 and age step 7. Changing kPictures to a multiple
        // of 7 or 11 would bring duplicates.
        const int sizeStep = (index * 11) % kPictures;
        const int ageStep = (index * 7) % kPictures;
        // The extra 1 puts even the newest picture 26 hours back. Age step 7 means 8 * 26 = 208
        // hours ago, and the oldest picture is 780 hours old.
        meta.createdMs = meta.modifiedMs = now - (ageStep + 1) * 26 * kHourMs;
        const unsigned colour = 0x204080U + static_cast<unsigned>(index) * 0x060A03U;
        char name[32];
        std::snprintf(name, sizeof name, "Picture %02d.png", index + 1);
        // The empty folder puts the picture straight into Pictures, the root passed here. Size
        // step 11 gives 62 by 41 pixels.
        addFile(store, folder, {"", name, DemoData::pagePicture(40 + sizeStep * 2, 30 + sizeStep, colour), 0}, meta);
    }
}

}  // namespace

// Paints the picture row by row into a packed RGB buffer, three bytes a pixel from the top left,
// and has PictureEncoder turn that into PNG. The proportions follow the size, so the same code
// draws pages and thumbnails.
std::string DemoData::pagePicture(int width, int height, unsigned colour) {
    std::string rgb;
    rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        // Integer division sets the edges: at height 424 the coloured band covers rows 43 to 83.
        const bool band = y > height / 10 && y < height / 5;
        for (int x = 0; x < width; ++x) {
            // Grey stripes imitate lines of text below the first quarter. y / 12 groups the rows
            // in twelves and every second group is drawn, so rows 120 to 131 are grey and 132 to
            // 143 are light. A tenth of the width stays free as a margin on either side.
            const bool line = !band && y > height / 4 && (y / 12) % 2 == 0 && x > width / 10 && x < width * 9 / 10;
            const unsigned pixel = band ? colour : (line ? 0xC8C8C8U : 0xFCFCFCU);
            rgb.push_back(static_cast<char>((pixel >> 16) & 0xFF));
            rgb.push_back(static_cast<char>((pixel >> 8) & 0xFF));
            rgb.push_back(static_cast<char>(pixel & 0xFF));
        }
    }
    return PictureEncoder::png(width, height, rgb);
}

namespace {

// The first member of a shared folder who is not its owner.
const UserAccount* firstOtherMember(const ShareFolderConfig& folder, const Company& company) {
    // "First" follows the order of company.users, not that of folder.members. The result points
    // into company.users, so it is valid only while that list is unchanged; it is null when nobody
    // but the owner is a member.
    for (const auto& user : company.users) {
        const bool otherMember = user.id != folder.owner &&
                                 std::find(folder.members.begin(), folder.members.end(), user.id) != folder.members.end();
        if (otherMember) return &user;
    }
    return nullptr;
}

// The handbook and the roadmap of the first shared folder are being edited by its first member
// who is not the owner, so that a user who opens them meets another user's lock; that member
// has also written two posts in the folder's chat room this month.
void busyFirstOtherMember(ObjectStore& store, const StoredObject& root, const ShareFolderConfig& folder,
                          const Company& company) {
    // Compares addresses, not contents, so folder must be a reference to the element in
    // company.shareFolders. A copy would never match and nothing would be added.
    if (&folder != &company.shareFolders.front()) return;
    const UserAccount* user = firstOtherMember(folder, company);
    if (!user) return;
    const auto plans = store.child(root.id, "Plans");
    // A missing file or a missing Plans folder becomes an empty optional, which the loop passes
    // over. populate stores both files before it calls this function.
    const std::array<std::optional<StoredObject>, 2> edited = {store.child(root.id, "Handbook.pdf"),
                                                               plans ? store.child(plans->id, "Roadmap.xlsx") : std::nullopt};
    // file is a copy of the stored object, so the lock takes effect only with the update at the
    // end of the loop body.
    for (auto file : edited) {
        if (!file) continue;
        file->lockUserId = user->id;
        file->lockUserName = user->name;
        file->lockStartTime = wire::rfc1123(wire::nowMillis());
        store.update(*file);
    }
    DemoChatPosts::add(store, company, root, user->id, wire::nowMillis());
}

// A chat room deleted from the first shared folder: it lies in the folder's trash, still a room.
void addTrashedChatRoom(ObjectStore& store, const StoredObject& root, const ShareFolderConfig& folder,
                        const Company& company, const StoredObject& meta) {
    // The same address test as in busyFirstOtherMember: only the first shared folder gets the
    // trashed room.
    if (&folder != &company.shareFolders.front()) return;
    const StoredObject trash = store.makeFolder(root.id, ".Trash.", meta);
    StoredObject room = store.makeFolder(trash.id, "Old chat", meta);
    (void)store.makeFolder(room.id, ChatRooms::kChatStore, meta);
    // For a folder named Sales the remembered path is "/SHAREFOLDER/Sales/Old chat". These fields
    // are set on the local copy and saved together by update.
    room.originalPath = "/SHAREFOLDER/" + folder.name + "/Old chat";
    room.preAuthor = meta.author;
    room.preAuthorname = meta.authorname;
    room.preModified = wire::rfc1123(meta.modifiedMs);
    store.update(room);
}

// Slide lists as the client writes them: one line, 1-based numbers, paths in CDATA.
std::string slideList(const std::string& entries) {
    return R"(<?xml version="1.0" encoding="utf-8"?><SlideListInfo>)" + entries + "</SlideListInfo>";
}

// Puts the slides of one document into a single PDF element. Each pair holds the slide's place in
// the show, then the page it displays: {4, 3} shows page 3 as the fourth slide. The document name
// stands inside CDATA, so it must not contain "]]>".
std::string documentSlides(const std::vector<std::pair<int, int>>& numberAndPage, const std::string& user,
                           const std::string& document = "Quarterly report.pdf") {
    std::string entry = "<PDF><FullPath><![CDATA[/FILE/Docs/" + document + "]]></FullPath>";
    for (const auto& [number, page] : numberAndPage) {
        entry += "<Slide><SlideNum>" + std::to_string(number) + "</SlideNum><PDFPageNo>" + std::to_string(page) +
                 "</PDFPageNo><RegistUsr>" + user + "</RegistUsr></Slide>";
    }
    return entry + "</PDF>";
}

// Unlike a document, a picture has its slide number directly in its own element, without a Slide
// element around it. The path is that of the picture populate stores in Photos.
std::string pictureSlide(int number, const std::string& user) {
    return "<Picture><FullPath><![CDATA[/FILE/Photos/Harbour.png]]></FullPath><SlideNum>" + std::to_string(number) +
           "</SlideNum><RegistUsr>" + user + "</RegistUsr></Picture>";
}

// Pages of two documents and a picture.
std::string salesKickoffSlides(const std::string& user) {
    return slideList(documentSlides({{1, 1}, {2, 2}}, user) + pictureSlide(3, user) +
                     documentSlides({{4, 3}, {5, 7}}, user, "Product guide.pdf"));
}

// Written out of order, as lists edited on other clients may be: 3, 1, 2.
std::string q1ReviewSlides(const std::string& user) {
    // Page 3 is the last one available, as populate gives the quarterly report three pages.
    return slideList(documentSlides({{3, 3}, {1, 1}}, user) + pictureSlide(2, user));
}

}  // namespace

void DemoData::populate(ObjectStore& store, const ServerConfig& config) {
    // Once added, the demo files are the user's: renamed, moved or deleted, they stay so.
    const fs::path marker = store.stagingDir().parent_path() / kMarkerName;
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link under the marker's name counts
    // as present. With the error argument a failed query doesn't throw; it counts as no marker,
    // and the checks on Docs and Handbook.pdf below still prevent a second filling.
    if (config.companies.empty() || fs::exists(fs::symlink_status(marker, error))) return;
    const Company& company = config.companies.front();
    for (const auto& user : company.users) {
        const StoredObject root = WirePaths::myRootOf(store, company.id, user.id);
        if (store.child(root.id, "Docs")) continue;  // filled before
        const StoredObject meta = metaFor(user);
        const std::string greeting = "Hello " + user.name + ",\r\nthis is your My Folder on the demo server.\r\n";
        addFile(store, root, {"Docs", "Welcome.txt", greeting, 0}, meta);
        addFile(store, root, {"Docs", "Quarterly report.pdf", "%PDF-1.4\n% demo document\n%%EOF\n", 3}, meta);
        // The "Sales kickoff" slide list refers to this document by path, so a new name here must
        // be repeated there.
        PageDocuments::make(store, config, {user.id, "Docs/Product guide.pdf", 12, 1240, 1754, "jpeg", {}});
        addFile(store, root, {"Docs/Archive", "Minutes 2026-11.docx", std::string(2048, 'm'), 1}, meta);
        addFile(store, root, {"Docs", "Visit report.ehtml", FormDocuments::visitReport(), 0}, meta);
        addFile(store, root, {"Docs", "Price list.csv", FormDocuments::priceListShiftJis(), 0}, meta);
        addFile(store, root, {"Docs", "Product sheet.html", FormDocuments::productSheet(), 0}, meta);
        addFile(store, root, {"Photos", "Harbour.png", pagePicture(320, 240, 0x3070B0U), 0}, meta);
        addFile(store, root, {"Photos", "Waves.mov", DemoMedia::wavesMovie(), 0}, meta);
        addFile(store, root, {"Recorder", "Welcome.caf", DemoMedia::welcomeRecording(), 0}, meta);
        addPictures(store, root, meta);
        addFile(store, root, {"Memo", "Shopping.txt", "Milk\r\nBread\r\nCoffee\r\n", 0}, meta);
        addFile(store, root, {".MySlide.", "Sales kickoff.slist", salesKickoffSlides(user.id), 0}, meta);
        addFile(store, root, {".MySlide.", "onboarding.slist", slideList(pictureSlide(1, user.id)), 0}, meta);
        addFile(store, root, {".MySlide./2026", "Q1 review.slist", q1ReviewSlides(user.id), 0}, meta);
        addTrash(store, root, meta);
        // Compares addresses, which works because user is a reference into company.users. Only the
        // first user gets the binder.
        if (&user == &company.users.front()) addBinder(store, root, meta);
    }
    for (const auto& folder : company.shareFolders) {
        const StoredObject root = WirePaths::shareRootOf(store, company.id, folder);
        if (store.child(root.id, "Handbook.pdf")) continue;  // filled before
        // If the configured owner matches no user, this default account stays in use and the
        // folder's files carry its id and name.
        UserAccount owner;
        for (const auto& user : company.users) {
            if (user.id == folder.owner) owner = user;
        }
        const StoredObject meta = metaFor(owner);
        addFile(store, root, {"", "Handbook.pdf", "%PDF-1.4\n% team handbook\n%%EOF\n", 2}, meta);
        addFile(store, root, {"Plans", "Roadmap.xlsx", std::string(4096, 'r'), 0}, meta);
        // Must follow the two addFile calls, because it looks up the handbook and the roadmap in
        // the store to lock them.
        busyFirstOtherMember(store, root, folder, company);
        addTrashedChatRoom(store, root, folder, company, meta);
    }
    // Written last, so a run that ends early with an exception leaves no marker and the next call
    // tries again.
    writeFile(marker, "The demo files were added to this data folder.\n");
}

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A record body as the client writes it: one typed child a field, numbers for the named ones.
std::string recordBody(const std::string& root, const Fields& fields) {
    std::string body = "<" + root + ">";
    for (const auto& [name, text] : fields) {
        // The type goes by field name, not by value: noDelete is written as an integer, while
        // groupIndex is a string even when it holds "-1".
        const bool number = name == "shareRange" || name == "editpermission" || name == "kanaIndex" ||
                            name == "noDelete" || name == "element4";
        body += "<" + name + " type=\"" + (number ? "integer" : "string") + "\">" + wire::xmlEscape(text) + "</" +
                name + ">";
    }
    return body + "</" + root + ">";
}

// The demo calendar, from the server's start day (local time): "Founders day" all day and
// "Morning sync" 09:00–10:00 that day, "Review" 14:00–15:00 two days later.
void addEvents(RecordServices& records, const std::string& companyId, const std::string& owner, int64_t nowMs) {
    // Builds one event that starts and ends on the same day and seeds it under a place made from
    // that day. Whole days are added in seconds before the conversion to local time, so month and
    // year ends need no special handling.
    const auto event = [&](int64_t daysLater, int beginHour, int endHour, bool allDay, const std::string& text) {
        const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000 + daysLater * 86'400);
        std::tm day{};
        localtime_r(&seconds, &day);
        const std::string year = std::to_string(day.tm_year + 1900);
        const std::string month = std::to_string(day.tm_mon + 1);
        const std::string date = std::to_string(day.tm_mday);
        char place[64];
        // The place pads month and day and adds the half of the day, as in "2026/03/05/AM", while
        // the body above uses the bare numbers 3 and 5. The all-day event begins at hour 0 and so
        // lands in AM.
        std::snprintf(place, sizeof place, "%04d/%02d/%02d/%s", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday,
                      beginHour < 12 ? "AM" : "PM");
        std::string body = "<CalendarEventInfo>";
        for (const auto& [name, value] :
             Fields{{"startyear", year}, {"startmonth", month}, {"startday", date}, {"endyear", year},
                    {"endmonth", month}, {"endday", date}, {"beginHour", std::to_string(beginHour)},
                    {"endHour", std::to_string(endHour)}, {"beginMin", "0"}, {"endMin", "0"},
                    {"isAllday", allDay ? "1" : "0"}}) {
            body += "<" + name + " type=\"integer\">" + value + "</" + name + ">";
        }
        body += "<eventDetail type=\"string\">" + wire::xmlEscape(text) + "</eventDetail><position/></CalendarEventInfo>";
        (void)records.schedule().seed(companyId, owner, place, body);
    };
    event(0, 0, 0, true, "Founders day");
    event(0, 9, 10, false, "Morning sync");
    event(2, 14, 15, false, "Review");
}

}  // namespace

void DemoData::addRecords(RecordServices& records, ObjectStore& store, const ServerConfig& config) {
    if (config.companies.empty()) return;
    const Company& company = config.companies.front();
    // The code below uses users[0], users[1] and the first shared folder. With fewer, no records
    // at all are added, not even those that would need just one user.
    if (company.users.size() < 2 || company.shareFolders.empty()) return;
    const std::string first = company.users[0].id;
    const std::string second = company.users[1].id;
    const std::string team = WirePaths::shareRootOf(store, company.id, company.shareFolders.front()).id;
    const auto contact = [&](const std::string& owner, Fields fields) {
        (void)records.contacts().seed(company.id, owner, recordBody("PhoneBookItem", fields));
    };
    contact(first, {{"shareRange", "2"}, {"editpermission", "0"}, {"name_sei", "山田"}, {"name_mei", "太郎"},
                    {"name_kana", "やまだ"}, {"phonenumber1", "03-1111-2222"}, {"groupIndex", "-1"}});
    contact(second, {{"shareRange", "2"}, {"editpermission", "0"}, {"name_sei", "Tanaka"}, {"name_kana", "tanaka"},
                     {"phonenumber1", "03-2222-3333"}, {"groupIndex", "-1"}});
    // A share range of "1" goes with a target, here the id of the shared folder's root; the two
    // contacts above use "2" and name none.
    contact(first, {{"shareRange", "1"}, {"shareTarget1", team}, {"editpermission", "0"}, {"name_sei", "鈴木"},
                    {"name_kana", "すずき"}, {"groupIndex", "-1"}});
    (void)records.groups().seed(company.id, first,
                                recordBody("PhoneGroupItem", {{"shareRange", "1"}, {"shareTarget1", team},
                                                              {"editpermission", "0"}, {"groupDetail", ""},
                                                              {"groupName", "Sales"}, {"noDelete", "0"}}));
    constexpr int64_t kHourMs = 3'600'000;
    const int64_t now = wire::nowMillis();
    // agoMs counts back from the one reading of now, so the distance between the calls is exact.
    // The calls are seeded for the first user.
    const auto call = [&](const std::string& direction, int64_t agoMs, const std::string& name, const std::string& number,
                          const std::string& method) {
        (void)records.calls().seed(company.id, first, direction,
                                   recordBody("event1", {{"element1", wire::rfc1123(now - agoMs)},
                                                         {"element2", name},
                                                         {"element3", number},
                                                         {"element4", method}}));
    };
    // Name and number repeat the first contact's, with family and given name joined by a blank.
    // Keep them in step when changing either.
    call("callin", 26 * kHourMs, "山田 太郎", "03-1111-2222", "0");
    call("callout", 2 * kHourMs, "Tanaka", "03-2222-3333", "0");
    addEvents(records, company.id, first, now);
}

void DemoData::addLogEntries(ActivityLog& log, ObjectStore& store, const ServerConfig& config) {
    if (config.companies.empty()) return;
    const Company& company = config.companies.front();
    if (company.users.empty() || company.shareFolders.empty()) return;
    const ShareFolderConfig& folder = company.shareFolders.front();
    // The time comes from the log's own clock, not from wire::nowMillis, so the entries agree with
    // what the log takes as the present.
    const int64_t now = log.now();
    // Puts the three common fields first and the record's own after them. Each entry is logged
    // under the first user, even the upload, whose author fields name another member.
    const auto add = [&](const std::string& type, const std::string& act, XmlFields record) {
        ActivityLog::Entry entry;
        entry.atMs = now;
        entry.fields = {{"Type", type}, {"act", act}, {"acttime", wire::rfc1123(now)}};
        entry.fields.insert(entry.fields.end(), record.begin(), record.end());
        log.add(company.id, company.users.front().id, std::move(entry));
    };
    const StoredObject root = WirePaths::shareRootOf(store, company.id, folder);
    const UserAccount* uploader = firstOtherMember(folder, company);
    // The upload entry needs both the stored handbook and a member besides the owner. If the file
    // was renamed or deleted, or no such member exists, only this entry is left out.
    if (const auto handbook = store.child(root.id, "Handbook.pdf"); handbook && uploader) {
        add("file", "upload",
            {{"Name", handbook->name},
             {"resourcename", "/SHAREFILE/" + handbook->id + "/" + handbook->name},
             {"fullpath", "/" + folder.name + "/" + handbook->name},
             {"Size", std::to_string(handbook->size)},
             {"author", uploader->id},
             {"authorname", uploader->name}});
    }
    // Repeats values that addRecords seeds, as text and without a lookup, so a change there has to
    // be made here too.
    add("phonebook", "add", {{"name_sei", "山田"}, {"name_mei", "太郎"}, {"phonenumber1", "03-1111-2222"}});
    add("phonebookgroup", "add", {{"groupName", "Sales"}});
    add("callout", "callout",
        {{"element1", wire::rfc1123(now)}, {"element2", "Tanaka"}, {"element3", "03-2222-3333"}, {"element4", "0"}});
}

}  // namespace qvserver
