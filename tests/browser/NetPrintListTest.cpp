/*
 * Follows print registrations from their list to the grid of preview pictures behind a row, and on
 * to the paged preview behind a tile. The rows come from canned answers or from a real
 * registration on the emulator, while the pictures come from a second local server that can hold
 * its answers back. Holding them makes the number of simultaneous downloads and the late arrival
 * of a picture observable without relying on timing. The grid's models carry the fetched images,
 * so a picture has arrived once its model's image is set.
 */
#include "browser/NetPrintInfoListViewController.h"
#include "browser/NetPrintPhotoModel.h"
#include "browser/NetPrintPhotoShowViewController.h"
#include "browser/NetPrintPhotoViewController.h"
#include "browser/QVNetPrintListCell.h"

#include "BrowserEmulatorTest.h"
#include "FolderScreenTestSupport.h"
#include "support/LoopbackServer.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qv::test {
namespace {

// Preview pictures on a loopback server: "/p/<n>.jpg" pictures of n × 10 points, "/big.jpg"
// over 10 MiB, anything else 404. Each answer waits at the gate once `holding` is set; the
// most answers in progress at once and the Authorization headers seen are kept.
class PreviewServer : public qvtest::LoopbackServer {
public:
    // The handlers run on the server's own threads, several at a time, which is why the counters
    // are atomic. They are registered before start(), so no request can come in ahead of them.
    PreviewServer() {
        http().Get(R"(/p/(\d+)\.jpg)", [this](const httplib::Request& request, httplib::Response& response) {
            const int now = ++inFlight;
            int seen = most.load();
            // Raises the maximum without a lock. When another thread has changed it, the failed
            // exchange loads the new value into seen and the comparison is made again: with now at
            // 3 and another thread storing 4, the loop ends and the 4 stays.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            if (request.has_header("Authorization") || request.has_header("X-Device-Id")) ++credentials;
            // The request is counted before it waits here, so answers held at the gate are
            // included in the number in progress.
            if (holding) gate.wait();
            const int side = std::stoi(request.matches[1]) * 10;
            response.set_content(jpegText(side, side), "image/jpeg");
            --inFlight;
        });
        http().Get("/big.jpg", [](const httplib::Request&, httplib::Response& response) {
            std::string body = jpegText(10, 10);
            // The body starts as a real JPEG and is padded to 11 MiB, so it is the size that sets
            // it apart from the pictures that load.
            body.resize(11 * 1024 * 1024, '\0');
            response.set_content(body, "image/jpeg");
        });
        start();
    }
    std::atomic<int> inFlight{0}, most{0}, credentials{0};
    std::atomic<bool> holding{false};
};

// File name and dates are derived from the key, so a row can be recognised by its texts: key "c"
// gives "fc.pdf", "upc" and "endc". Nothing is escaped, so the arguments must not contain markup.
std::string printRecord(const std::string& key, const std::string& code, const std::string& printId,
                   const std::string& thumbnail) {
    return "<FileInfo><Key>" + key + "</Key><resultCode>" + code + "</resultCode><fileName>f" + key +
           ".pdf</fileName><printID>" + printId + "</printID><uploadDate>up" + key + "</uploadDate><endDate>end" + key +
           "</endDate><thumbnail>" + thumbnail + "</thumbnail></FileInfo>";
}

class NetPrintListTest : public FolderScreenTest {
protected:
    void answerList(const std::string& records, int count = 1) {
        answerWith("GET", "/NETPRINT", 200,
                   "<ListBucketResult xmlns=\"http://s3.quorvane.local/doc/2006-03-01/\">" + records +
                       "</ListBucketResult>",
                   count);
    }
    std::shared_ptr<NetPrintInfoListViewController> openList() {
        list = NetPrintInfoListViewController::create();
        navigation->pushViewController(list, false);
        driver.settle();
        return list;
    }
    // Gives null when the table has no such row or the cell is of another type, so only use it
    // directly for rows that are known to exist.
    std::shared_ptr<QVNetPrintListCell> row(int64_t index) {
        return std::dynamic_pointer_cast<QVNetPrintListCell>(
            list->tableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(index, 0)));
    }
    // The delete button of a row (nullptr past the rows).
    std::shared_ptr<pf::View> deleteButton(int64_t index) {
        const auto cell = row(index);
        return cell ? std::static_pointer_cast<pf::View>(cell->optionBtn()) : nullptr;
    }
    // Compares the whole entry, so a DELETE under the same path is not counted as a reload.
    size_t listRequests() const {
        size_t count = 0;
        for (const auto& line : targets()) count += line == "GET /NETPRINT";
        return count;
    }
    std::shared_ptr<NetPrintPhotoViewController> grid() {
        return std::dynamic_pointer_cast<NetPrintPhotoViewController>(navigation->topViewController());
    }
    // The grid is looked up again on every poll, and no grid on top counts as no pictures. The
    // result is false when the time runs out, which tests also use to show that nothing arrives.
    bool picturesArrived(size_t count, double seconds = 5) {
        return driver.runUntil([&] {
            const auto shown = grid();
            size_t arrived = 0;
            for (const auto& model : shown ? shown->showThumbnails() : std::vector<std::shared_ptr<NetPrintPhotoModel>>()) {
                arrived += static_cast<bool>(model->image);
            }
            return arrived >= count;
        }, seconds);
    }

    PreviewServer previews;
    std::shared_ptr<NetPrintInfoListViewController> list;
};

// Codes 0 and -1 both show the print number, while 2 is told as a refusal. Only the row with 0
// opens the grid, so -1 has a number and still does not open.
TEST_F(NetPrintListTest, RowsTellPrintNumbersOrRefusalsAndOnlyRegisteredOnesOpen) {
    answerList(printRecord("a", "0", "P-100", "") + printRecord("b", "-1", "P-200", "") + printRecord("c", "2", "P-300", "") +
               printRecord("", "0", "P-400", ""));
    openList();
    ASSERT_EQ(list->dataArray().size(), 4u);
    // The table of texts is set after the rows were first drawn, so the list has to be refreshed
    // for the new wording to appear.
    pf::Localization::setTable({{"custom_print_number", "No. %@"}, {"custom_can_not_print", "Refused %@"}});
    list->refreshView();
    EXPECT_EQ(row(0)->lab1()->text(), "No. P-100");
    EXPECT_EQ(row(1)->lab1()->text(), "No. P-200");
    EXPECT_EQ(row(2)->lab1()->text(), "Refused 2");
    EXPECT_EQ(row(2)->lab2()->text(), "fc.pdf");
    EXPECT_EQ(row(2)->lab3()->text(), "upc");
    EXPECT_EQ(row(2)->lab4()->text(), "endc");
    EXPECT_EQ(list->heightForRowAtIndexPath(*list->tableView(), pf::IndexPath::forRow(0, 0)), 84);
    for (int64_t refused : {1, 2}) {
        ASSERT_TRUE(driver.tapRow(list->tableView(), pf::IndexPath::forRow(refused, 0)));
        driver.settle();
        EXPECT_EQ(navigation->topViewController(), list) << refused;
    }
    // Cleared here so that the later count of list requests covers opening the grid and coming
    // back from it, but not the first load.
    server->recorder().clear();
    ASSERT_TRUE(driver.tap(deleteButton(3)));
    EXPECT_EQ(alertText(), "(none)") << "an empty key deletes nothing";
    ASSERT_TRUE(driver.tapRow(list->tableView(), pf::IndexPath::forRow(0, 0)));
    driver.settle();
    ASSERT_TRUE(grid());
    // Splitting an empty text yields one empty address rather than none, hence one tile without a
    // picture.
    ASSERT_EQ(grid()->showThumbnails().size(), 1u) << "an empty thumbnail text is one tile";
    EXPECT_FALSE(picturesArrived(1, 0.5)) << "it keeps its placeholder";
    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(listRequests(), 0u) << "back from the grid does not reload";
    ASSERT_TRUE(driver.tapBarButton("Refresh")) << driver.lastError();
    driver.settle();
    EXPECT_EQ(listRequests(), 1u);
}

// Registers through the real service call instead of a canned answer, so that the deletion has
// something to remove and the reload really comes back empty.
TEST_F(NetPrintListTest, DeletingAsksThenDeletesAndReloads) {
    const auto docs = folder("", "Docs");
    file(docs.id, "r.pdf", "%PDF-1.4");
    ASSERT_EQ(StorageServiceLogic::netPrint("/FILE/Docs/r.pdf", "", "3"), 1);
    (void)alertText();
    openList();
    ASSERT_EQ(list->dataArray().size(), 1u);
    server->recorder().clear();
    ASSERT_TRUE(driver.tap(deleteButton(0)));
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    // Cancelling leaves no request to wait for, so a short fixed wait gives an unwanted one time
    // to show up.
    driver.wait(0.1);
    EXPECT_TRUE(targets().empty());
    ASSERT_TRUE(driver.tap(deleteButton(0)));
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.wait(0.1);
    const std::string key = list->delItemId();
    // The whole log is compared, so the order counts as well: the reload may only follow the
    // deletion, or the deleted row would be listed again. The key is read from the list because
    // the server chose it.
    EXPECT_EQ(targets(), (std::vector<std::string>{"DELETE /NETPRINT/" + key, "GET /NETPRINT"}));
    EXPECT_TRUE(list->dataArray().empty());
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(NetPrintListTest, TheGridFetchesPlainPicturesFourAtOnceAndKeepsPlaceholdersForTheRest) {
    std::string addresses;
    for (int i = 1; i <= 9; ++i) addresses += (i > 1 ? "|" : "") + previews.url("/p/" + std::to_string(i) + ".jpg");
    answerList(printRecord("a", "0", "P-1", addresses));
    openList();
    // Set before the row is tapped, so that the very first downloads already stop at the gate.
    previews.holding = true;
    ASSERT_TRUE(driver.tapRow(list->tableView(), pf::IndexPath::forRow(0, 0)));
    driver.settle();
    ASSERT_TRUE(grid());
    // The tiles stand four to a row at steps of 79 points, so nine of them need three rows: 4 +
    // 158 + 75 + 4 = 241. Tile 8 is the first of the third row, and tile 5 the second of the
    // second row.
    EXPECT_EQ(grid()->scroll()->contentSize().height, 4 + 79 * 2 + 75 + 4);
    EXPECT_EQ(grid()->tile(8)->frame().origin, (pf::Point{4 + 1, 4 + 79 * 2 + 1}));
    EXPECT_EQ(grid()->tile(5)->frame().origin, (pf::Point{4 + 79 + 1, 4 + 79 + 1}));
    ASSERT_TRUE(previews.gate.waitUntilEntered());
    // With all answers held, the number in progress climbs to four and the other five pictures
    // have to wait. The maximum checked after the gate opens shows that the limit also held while
    // those were fetched.
    ASSERT_TRUE(driver.runUntil([&] { return previews.inFlight.load() == 4; }));
    previews.gate.open();
    ASSERT_TRUE(picturesArrived(9));
    EXPECT_LE(previews.most.load(), 4);
    EXPECT_EQ(previews.credentials.load(), 0);
    EXPECT_FALSE(grid()->tile(0)->subviews().empty()) << "the picture fills its tile";

    // Other schemes, a missing picture and one too large keep their placeholders.
    navigation->popViewControllerAnimated(false);
    auto shown = NetPrintPhotoViewController::create(
        {"file:///etc/hostname", previews.url("/missing.jpg"), previews.url("/big.jpg"), previews.url("/p/3.jpg")});
    navigation->pushViewController(shown, false);
    ASSERT_TRUE(picturesArrived(1));
    // The one good picture has arrived by now; the extra second gives the other three time to
    // appear wrongly before they are checked.
    driver.wait(1);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(shown->showThumbnails()[i]->image) << i;
}

// The answers are held until the preview is open, so its first page starts without an image. The
// picture then has to reach the page already on screen, not just the grid's tile.
TEST_F(NetPrintListTest, ThePreviewCountsPagesTurnsOnlyAtRestAndShowsLatePictures) {
    auto shown = NetPrintPhotoViewController::create({previews.url("/p/2.jpg"), previews.url("/p/3.jpg"),
                                                      previews.url("/p/4.jpg")});
    previews.holding = true;
    navigation->pushViewController(shown, false);
    driver.settle();
    ASSERT_TRUE(driver.tap(shown->tile(0))) << driver.lastError();
    driver.settle();
    auto preview = std::dynamic_pointer_cast<NetPrintPhotoShowViewController>(navigation->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title(), "1 / 3");
    EXPECT_FALSE(preview->previousButton()->isEnabled());
    EXPECT_TRUE(preview->nextButton()->isEnabled());
    EXPECT_FALSE(preview->pageImage(0)->image()) << "not fetched yet";
    previews.gate.open();
    ASSERT_TRUE(driver.runUntil([&] { return static_cast<bool>(preview->pageImage(0)->image()); }));

    ASSERT_TRUE(driver.tap(preview->nextButton())) << driver.lastError();
    EXPECT_EQ(preview->title(), "2 / 3");
    EXPECT_TRUE(preview->previousButton()->isEnabled());
    ASSERT_TRUE(driver.tap(preview->nextButton())) << driver.lastError();
    EXPECT_EQ(preview->title(), "3 / 3");
    EXPECT_FALSE(preview->nextButton()->isEnabled());
    const pf::Point resting = preview->scroll()->contentOffset();
    // Stands 100 points short of the last page's resting place. Turning from here has to do
    // nothing, so both the title and the offset stay as they are.
    preview->scroll()->setContentOffset({resting.x - 100, 0});  // a swipe still settling
    preview->previousAction();
    EXPECT_EQ(preview->title(), "3 / 3");
    EXPECT_EQ(preview->scroll()->contentOffset().x, resting.x - 100);

    // A single picture has no neighbour on either side, so both buttons are off. The preview is
    // not pushed here; scrollToIndex alone has to set the title and the buttons.
    auto single = NetPrintPhotoShowViewController::create({std::make_shared<NetPrintPhotoModel>("x")});
    single->scrollToIndex(0);
    EXPECT_EQ(single->title(), "1 / 1");
    EXPECT_FALSE(single->previousButton()->isEnabled());
    EXPECT_FALSE(single->nextButton()->isEnabled());
}

}  // namespace
}  // namespace qv::test
