/*
 * Pins down the path rules as tables of input and expected text: virtual keys become server paths,
 * paths change between their folder, file and PDF forms, and text is escaped for URLs and read
 * back. Further tests classify records as trash or favourite, check and complete file names, build
 * the titles shown to the user and read the fields of a chat text. Most tests call static
 * functions of Path with literals or freshly built records; the name check also reads the alert it
 * leaves in CloudAppHooks.
 */
#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudTestSupport.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::fileRecord;
using test::folderRecord;

class PathServerTest : public test::CloudSandboxTest {};

TEST_F(PathServerTest, VirtualRootKeysMapToServerPathsAndOtherTextsPassThrough) {
    // Several keys may share a path (UK_MYALBUM and UK_TODAYALBUM both give /FOLDER/Photos), so
    // the mapping cannot be turned round. UK_UPLOADFOLDER has no path and comes back unchanged, as
    // does a text that is a path already.
    const std::pair<const char*, const char*> cases[] = {
        {"UK_MYFOLDER", "/FOLDER"},
        {"UK_SHAREFOLDER", "/SHAREFOLDER"},
        {"UK_MYALBUM", "/FOLDER/Photos"},
        {"UK_TODAYALBUM", "/FOLDER/Photos"},
        {"UK_TODAYMEMO", "/FOLDER/Memo"},
        {"UK_MYRECORDER", "/FOLDER/Recorder"},
        {"UK_FVRTFOLDER", "/FOLDER/.Favorite."},
        {"UK_SLIDEFOLDER", "/FOLDER/.MySlide."},
        {"UK_OFFLINE_MYFOLDER", "/OFFLINEFOLDER/FOLDER"},
        {"UK_OFFLINE_BRIEFCASEFOLDER", "/OFFLINEFOLDER/BRIEFCASEFOLDER"},
        {"UK_UPLOADFOLDER", "UK_UPLOADFOLDER"},
        {"/FOLDER/a b", "/FOLDER/a b"},
    };
    for (const auto& [key, path] : cases) EXPECT_EQ(Path::pathFromUk(key), path) << key;
    // The layer cuts the mapped path and not the key: layer 0 leaves the first component of the
    // path that UK_MYMEMO stands for.
    EXPECT_EQ(Path::pathFromUk("UK_MYMEMO", 0), "/FOLDER");
}

TEST_F(PathServerTest, LayersKeepTheLeadingComponentsOrGiveNothing) {
    // A layer is the zero-based index of the last component kept, so layer 1 of /FOLDER/a/b gives
    // two components, /FOLDER/a. A leading slash is kept where there is one and does not count as
    // a component.
    EXPECT_EQ(Path::pathFromPath("/FOLDER/a/b", 0), "/FOLDER");
    EXPECT_EQ(Path::pathFromPath("/FOLDER/a/b", 1), "/FOLDER/a");
    EXPECT_EQ(Path::pathFromPath("/FOLDER", 1), std::nullopt);
    EXPECT_EQ(Path::pathFromPath("FOLDER/a/b", 0), "FOLDER");
    // The largest layer plus one wraps to 0 in unsigned arithmetic, so a component count worked
    // out that way would look small enough. The answer must still be nothing, as for any layer the
    // path does not reach.
    EXPECT_EQ(Path::pathFromPath("/FOLDER/a/b", UINT64_MAX), std::nullopt);
    EXPECT_EQ(Path::pathFromPath("", 0), std::nullopt);
    EXPECT_EQ(Path::parentPathFromPath("/FOLDER/a/b.txt"), "/FOLDER/a");
}

TEST_F(PathServerTest, FormConversionsReplaceOnlyTheRootPrefix) {
    EXPECT_EQ(Path::filePathFromPath("/FOLDER/a/b"), "/FILE/a/b");
    EXPECT_EQ(Path::filePathFromPath("/SHAREFOLDER/t/b"), "/SHAREFILE/t/b");
    EXPECT_EQ(Path::filePathFromPath("/FOLDERX/a"), "/FILEX/a");  // plain text prefix
    EXPECT_EQ(Path::folderPathFromPath("/SHAREFILE/t/b"), "/SHAREFOLDER/t/b");
    // The PDF form keeps the whole file path and puts a root in front, /PDF for /FILE and
    // /SHAREPDF for /SHAREFILE. A path under neither root stays as it is.
    EXPECT_EQ(Path::pdfPathFromFilePath("/FILE/a.pdf"), "/PDF/FILE/a.pdf");
    EXPECT_EQ(Path::pdfPathFromFilePath("/SHAREFILE/t/a.pdf"), "/SHAREPDF/SHAREFILE/t/a.pdf");
    EXPECT_EQ(Path::pdfPathFromFilePath("/OTHER/a.pdf"), "/OTHER/a.pdf");
    EXPECT_EQ(Path::stringReplacePrifix("/a", "", "X"), "/a");  // an empty prefix is never found
    // The empty key is passed over and the next entry still applies; if it matched, X would be put
    // in front of every path.
    EXPECT_EQ(Path::stringReplacePrifixUsingDict("/a", {{"", "X"}, {"/a", "B"}}), "B");
    EXPECT_TRUE(Path::isPdfPath("/SHAREPDF/SHAREFILE/x"));
    // Here the root must end at a component boundary, unlike the plain text prefix of
    // filePathFromPath above.
    EXPECT_FALSE(Path::isPdfPath("/PDFX/a"));
    EXPECT_TRUE(Path::isSharedFile("/SHAREFILE/a"));
    EXPECT_TRUE(Path::isValid("/FOLDER/x"));
    EXPECT_FALSE(Path::isValid("/FILE/x"));
}

TEST_F(PathServerTest, FullPathOfRecords) {
    // The slash between root and path is added when the second argument lacks one and not doubled
    // when it has one. With that argument empty the result is empty too, although the first one
    // already names the whole path.
    EXPECT_EQ(Path::fullPathOfFileInfo(*fileRecord("/SHAREFILE/team/a.doc", "team/a.doc")), "/SHAREFILE/team/a.doc");
    EXPECT_EQ(Path::fullPathOfFileInfo(*fileRecord("/SHAREFILE/team/a.doc", "")), "");
    EXPECT_EQ(Path::fullPathOfFileInfo(*fileRecord("/FILE/x/a.doc", "/x/a.doc")), "/FILE/x/a.doc");
    EXPECT_EQ(Path::fullPathOfFileInfo(*folderRecord("UK_MYALBUM")), "/FOLDER/Photos");
    EXPECT_EQ(Path::uniformPathOfFileInfo(*fileRecord("/FILE/x/a.doc", "/x/a.doc")), "/FOLDER/x/a.doc");
    EXPECT_EQ(Path::fileNameOfFileInfo(*fileRecord("/FILE/x/a.doc", "/x/a.doc")), "a.doc");
}

TEST_F(PathServerTest, ShortDirectoryOfSearchHits) {
    // The directory is given relative to the searched folder, without the file name and with a
    // closing slash; a hit lying directly in that folder gives "./". For /s/a/.Trash./b.txt
    // searched from /FOLDER/s the rest is a/.Trash./, and the .Trash. component is then replaced
    // by its display text.
    EXPECT_EQ(Path::shortDirectoryOfFileInfo(*fileRecord("/FILE/s/a.txt", "/s/a.txt", "a.txt"), "/FOLDER/s", false),
              "./");
    EXPECT_EQ(Path::shortDirectoryOfFileInfo(*fileRecord("/FILE/s/a/.Trash./b.txt", "/s/a/.Trash./b.txt", "b.txt"),
                                             "/FOLDER/s", false),
              "a/folder_name_trash/");
    EXPECT_EQ(Path::shortDirectoryOfFileInfo(*fileRecord("/FILE/.Trash./c/b.txt", "/.Trash./c/b.txt", "b.txt"),
                                             "/FOLDER", false),
              "folder_name_trash/c/");
}

TEST_F(PathServerTest, TrashRules) {
    struct Case {
        std::shared_ptr<fileInformation> record;
        bool trashFolder, trashFolder2, trashOrUnder, trashFile, trashFile2;
    };
    // The checks ending in 2 ask for more depth: a folder must lie two levels below .Trash. (a/b,
    // not a), a file at least one folder below it (d/a.txt, not a.txt). Under /SHAREFOLDER the
    // trash sits inside a team folder, so depth is counted from .Trash. and not from the root.
    // .Trashy shows that the whole component must match, and folder checks refuse file records as
    // file checks refuse folders.
    const Case cases[] = {
        {folderRecord("/FOLDER/.Trash."), true, false, true, false, false},
        {folderRecord("/FOLDER/.Trash./a"), true, false, true, false, false},
        {folderRecord("/FOLDER/.Trash./a/b"), true, true, true, false, false},
        {folderRecord("/SHAREFOLDER/team"), false, false, false, false, false},
        {folderRecord("/SHAREFOLDER/team/.Trash./x"), true, false, true, false, false},
        {folderRecord("/SHAREFOLDER/team/.Trash./x/y"), true, true, true, false, false},
        {folderRecord("/FOLDER/.Trashy"), false, false, false, false, false},
        {fileRecord("/FILE/.Trash./a.txt", "/.Trash./a.txt"), false, false, false, true, false},
        {fileRecord("/FILE/.Trash./d/e/a.txt", "/.Trash./d/e/a.txt"), false, false, false, true, true},
        {fileRecord("/SHAREFILE/t/.Trash./a.txt", "/t/.Trash./a.txt"), false, false, false, true, false},
        {fileRecord("/SHAREFILE/t/.Trash./d/a.txt", "/t/.Trash./d/a.txt"), false, false, false, true, true},
    };
    for (const auto& c : cases) {
        const std::string uk = *c.record->uk;
        EXPECT_EQ(Path::isTrashFolder(*c.record), c.trashFolder) << uk;
        EXPECT_EQ(Path::isTrashFolder2(*c.record), c.trashFolder2) << uk;
        EXPECT_EQ(Path::isTrashFolderOrUnder(*c.record), c.trashOrUnder) << uk;
        EXPECT_EQ(Path::isTrashFile(*c.record), c.trashFile) << uk;
        EXPECT_EQ(Path::isTrashFile2(*c.record), c.trashFile2) << uk;
    }
    EXPECT_TRUE(Path::isFavoriteFolder("/FOLDER/.Favorite./x"));
    EXPECT_FALSE(Path::isFavoriteFolder("/FOLDER/.Favorite.x"));
    EXPECT_TRUE(Path::isBackupFolder(*fileRecord("/FILE/BackupFolder/a", "/BackupFolder/a")));
}

TEST_F(PathServerTest, WholePathEscaping) {
    // Without a second argument the space is escaped while "+" and "?" stay, so a query such as
    // ?pageno=1 still works. A second argument replaces that choice: with "+" given, the space is
    // left alone.
    EXPECT_EQ(Path::urlPathFromPath("/FOLDER/a b+c"), "/FOLDER/a%20b+c");
    EXPECT_EQ(Path::urlPathFromPath("/FOLDER/a b+c", std::string("+")), "/FOLDER/a b%2Bc");
    // The percent sign is escaped as well, so a path that is already escaped would be escaped
    // twice. Pass the plain path.
    EXPECT_EQ(Path::urlPathFromPath("/FOLDER/a%20b"), "/FOLDER/a%2520b");
    EXPECT_EQ(Path::urlPathFromPath("/FOLDER/日本.pdf?pageno=1"), "/FOLDER/%E6%97%A5%E6%9C%AC.pdf?pageno=1");
    EXPECT_EQ(Path::pathFromUrlPath("/FOLDER/%E6%97%A5%E6%9C%AC%20x"), "/FOLDER/日本 x");
    EXPECT_EQ(Path::pathFromUrlPath("/bad%FF"), "/bad%FF");  // not UTF-8: left as it is
    // A request path built from a key: nothing of the key can become a query.
    const std::string key = "/FILE/a?b#c%d&e+f g日.pdf";
    EXPECT_EQ(Path::requestPathFromPath(key), "/FILE/a%3Fb%23c%25d&e+f%20g%E6%97%A5.pdf");
    // The round trip also shows that "+" is read back as a plus and not as a space.
    EXPECT_EQ(Path::pathFromUrlPath(Path::requestPathFromPath(key)), key);
}

TEST_F(PathServerTest, JoinedNamesStayOneSegment) {
    // Unlike the whole-path escaping, this one escapes the slash too, so x/../y remains a single
    // name. The dots of "." and ".." are escaped because such a segment means a step in the path;
    // within a longer name they stay.
    const std::pair<const char*, const char*> cases[] = {
        {"a?b=1", "a%3Fb=1"},   {"100%", "100%25"},         {"c#d", "c%23d"},
        {"..", "%2E%2E"},       {".", "%2E"},               {"x/../y", "x%2F..%2Fy"},   {"日本", "%E6%97%A5%E6%9C%AC"},
        {"tab\there", "tab%09here"}, {"a b", "a%20b"},
    };
    for (const auto& [name, escaped] : cases) {
        EXPECT_EQ(Path::escapedPathSegment(name), escaped) << name;
        EXPECT_EQ(Path::pathFromUrlPath(Path::escapedPathSegment(name)), name);
    }
    // The first argument counts as escaped already, so its %20 is not touched; just the new name
    // is escaped. A closing slash on it is not doubled.
    EXPECT_EQ(Path::appendingPathSegment("/FOLDER/a%20b", "q?x#y"), "/FOLDER/a%20b/q%3Fx%23y");
    EXPECT_EQ(Path::appendingPathSegment("/FOLDER/", "n"), "/FOLDER/n");
}

TEST_F(PathServerTest, NameRulesGiveTheFirstBrokenRule) {
    // The rules run in a fixed order: empty name, forbidden character, point or space at the end,
    // reserved device name. Reserved names are compared without regard to case and by the part
    // before the extension, so Con.txt is refused. A name of spaces alone is not empty but breaks
    // the rule on endings.
    const std::pair<const char*, const char*> cases[] = {
        {"", "message_please_input_file_name"},
        {"a|b", "message_word_can_not_use_for_file_folder_name"},
        {"a?.", "message_word_can_not_use_for_file_folder_name"},  // step 2 before step 3
        {"name.", "message_point_space_can_not_use_for_name_end"},
        {"name ", "message_point_space_can_not_use_for_name_end"},
        {". ", "message_point_space_can_not_use_for_name_end"},
        {"   ", "message_point_space_can_not_use_for_name_end"},
        {"con", "message_can_not_use_for_plan_name"},
        {"Con.txt", "message_can_not_use_for_plan_name"},
        {"COM10.doc", "message_can_not_use_for_plan_name"},
        {"lpt3", "message_can_not_use_for_plan_name"},
        {"clock$", "message_can_not_use_for_plan_name"},
    };
    for (const auto& [name, message] : cases) EXPECT_EQ(Path::fileNameProblem(name, true, nullptr), message) << name;
    // Near misses of the reserved names: the number must lie within the range, so COM10 is refused
    // above while COM11 and COM0 pass, as do LPT without a number and CONSOLE, which merely begins
    // with CON.
    for (const char* fine : {"COM11.doc", "CONSOLE.txt", "COM0", "LPT", "日本語.txt", "a.b"}) {
        EXPECT_EQ(Path::fileNameProblem(fine, true, nullptr), std::nullopt) << fine;
    }
    EXPECT_EQ(Path::fileNameProblem("", false, nullptr), "message_please_input_folder_name");
    const pf::StringMap binder = {{"isBinderNew", "1"}};
    EXPECT_EQ(Path::fileNameProblem("", true, &binder), "binder_new_binder_enter_name");
}

TEST_F(PathServerTest, CheckFileNameShowsTheAlertOfTheBrokenRule) {
    EXPECT_TRUE(Path::checkFileName("ok.txt"));
    EXPECT_FALSE(Path::checkFileName("bad*"));
    // The alert carries the same message key that fileNameProblem gives for a forbidden character.
    // The accepted name comes first, so the last alert recorded belongs to the refused one.
    EXPECT_EQ(CloudAppHooks::lastRecordedAlert(),
              std::make_pair(std::string("alert"), std::string("message_word_can_not_use_for_file_folder_name")));
}

TEST_F(PathServerTest, NamesKeepTheirExtension) {
    // Extensions are compared without regard to case, so a.TXT gets no second .txt.
    EXPECT_EQ(Path::makeSureFileNameDisplayName("a.TXT", "txt"), "a.TXT");
    EXPECT_EQ(Path::makeSureFileNameDisplayName("a", "txt"), "a.txt");
    EXPECT_EQ(Path::sameTypeFileName("b", "x.pdf"), "b.pdf");
    EXPECT_EQ(Path::sameTypeFileName("b.PDF", "x.pdf"), "b.PDF");
    auto shortcut = fileRecord("/FILE/a.pdf.fvrt", "/a.pdf.fvrt", "a.pdf.fvrt");
    shortcut->fileExt = fileInformation::kFileExtShortCut;
    // A shortcut has two extensions, and both are carried over to the new name. They come from
    // displayName: changing that alone to x.folder.fvrt turns the result into b.folder.fvrt.
    EXPECT_EQ(Path::makeSureFileNameInfo(shortcut.get(), "b"), "b.pdf.fvrt");
    shortcut->displayName = "x.folder.fvrt";
    EXPECT_EQ(Path::makeSureFileNameInfo(shortcut.get(), "b"), "b.folder.fvrt");
    EXPECT_EQ(Path::makeSureFileNameInfo(fileRecord("/FILE/r.doc", "/r.doc", "r.doc").get(), "s"), "s.doc");
    EXPECT_EQ(Path::makeSureFileNameInfo(nullptr, "s"), "s");
}

TEST_F(PathServerTest, ShownNamesAndTitles) {
    EXPECT_EQ(Path::displayNameByFilterMovrintHasPS(*folderRecord("/FOLDER/Memo")), "button_memo");
    EXPECT_EQ(Path::displayNameByFilterMovrintHasPSRevert(*folderRecord("/FOLDER/.Favorite.")), ".Favorite.");
    auto favourite = folderRecord("/FOLDER/.Favorite.");
    favourite->displayName = "raw";
    EXPECT_EQ(Path::displayNameByFilterMovrintNoPS(*favourite), "raw");
    EXPECT_EQ(Path::txtForLanguageFromPath("/FOLDER"), "folder_name_myfolder2");
    EXPECT_EQ(Path::txtForLanguageFromPath("/FOLDER/a"), "folder_name_myfolder2/a");
    EXPECT_EQ(Path::txtForLanguageFromPath("SHAREFOLDER/t"), "folder_name_sharefolder2/t");
    EXPECT_EQ(Path::txtForLanguageFromPath("/SHAREFOLDER"), "/SHAREFOLDER");

    // On the album tab /FOLDER/Photos shrinks to the album's own text and the closing slash is
    // dropped. A path outside Photos falls back to the general folder text, and the bare root has
    // no title.
    EXPECT_EQ(Path::titlePathFromPath("/FOLDER/Photos/2024/", "TABID_ALBUM", nullptr), "folder_name_myalbum2/2024");
    EXPECT_EQ(Path::titlePathFromPath("/FOLDER/x/y", "TABID_ALBUM", nullptr), "folder_name_myfolder2/x/y");
    EXPECT_EQ(Path::titlePathFromPath("/FOLDER", "TABID_ALBUM", nullptr), std::nullopt);
    EXPECT_EQ(Path::titlePathFromPath("", "TABID_FOLDER", nullptr), std::nullopt);
    // The keys of this map are compared with the translated title and not with the server path:
    // folder_name_sharefolder2/team/a becomes Team/a.
    const std::map<std::string, std::string> prefixes = {{"folder_name_sharefolder2/team", "Team"}};
    EXPECT_EQ(Path::titlePathFromPath("/SHAREFOLDER/team/a", "TABID_FOLDER", &prefixes), "Team/a");
}

TEST_F(PathServerTest, ChatTextElementIsReadWithoutExpandingEntities) {
    EXPECT_EQ(Path::parseeChatTextXMLString(""), std::nullopt);
    const auto fields = Path::parseeChatTextXMLString(
        "<r><content>hi</content><name>n1</name><name>n2</name><path>/p</path></r>");
    ASSERT_TRUE(fields);
    // The array holds content, name and path in that order, whatever the order in the text. A
    // repeated element overwrites the earlier one, hence n2, and an element that is missing leaves
    // an empty string.
    EXPECT_EQ(*fields, (std::array<std::string, 4>{"hi", "n2", "/p", ""}));
    // Text that cannot be parsed gives four empty strings; nullopt is kept for empty input.
    EXPECT_EQ(*Path::parseeChatTextXMLString("not xml"), (std::array<std::string, 4>{}));
    const auto withEntity = Path::parseeChatTextXMLString(
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><r><content>&e;</content></r>");
    ASSERT_TRUE(withEntity);
    EXPECT_EQ((*withEntity)[0], "");
    // Entities the text declares itself stay unexpanded; escapes and CDATA are ordinary text.
    const auto internal = Path::parseeChatTextXMLString(
        "<!DOCTYPE r [<!ENTITY a \"xx\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
        "<r><content>1&b;2</content><name><![CDATA[x<y]]></name><path>a &amp; b</path></r>");
    ASSERT_TRUE(internal);
    // The reference is dropped and leaves no trace, so 1&b;2 reads as 12. Expanded, b would have
    // put four times xx between the digits.
    EXPECT_EQ(*internal, (std::array<std::string, 4>{"12", "x<y", "a & b", ""}));
}

}  // namespace
}  // namespace qv
