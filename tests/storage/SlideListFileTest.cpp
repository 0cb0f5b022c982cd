/*
 * Checks how SlideListFile turns slide list XML into PdfInfoModel records and back. Slide and page
 * numbers count from 1 in the text and from 0 in the records that read returns, which are ordered
 * by slide number across documents and pictures. Writing goes the other way: selected slides are
 * renumbered without gaps, pages of a document are gathered under one PDF entry and each picture
 * gets its own. The helpers build slides, flatten them to short strings and wrap entries in the
 * declaration and root that write produces, so results can be compared whole.
 */
#include "storage/opening/SlideListFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qv::PdfInfoModel;
using qv::SlideListFile;

// The page is given counting from 0, as the record holds it, so page 4 here is written as
// PDFPageNo 5. Slides start out selected because write leaves unselected ones out.
std::shared_ptr<PdfInfoModel> slide(bool picture, std::string path, int64_t number, int64_t page = 0,
                                    std::optional<std::string> owner = std::nullopt, std::string user = "ann") {
    auto made = std::make_shared<PdfInfoModel>();
    made->isImagePIC = picture;
    made->fullPathPDF = std::move(path);
    made->slideNum = number;
    made->indexPageNo = page;
    made->OwnerName = std::move(owner);
    made->registerUser = std::move(user);
    made->isSelected = true;
    return made;
}

// path#page@number, "p" for a picture, "/owner" when the slide has one, "by user".
std::vector<std::string> described(const SlideListFile::Slides& slides) {
    std::vector<std::string> out;
    for (const auto& s : slides) {
        // An owner that is present but empty leaves a bare "/", which keeps it apart from a
        // missing owner, where nothing is added.
        out.push_back(s->fullPathPDF + "#" + std::to_string(s->indexPageNo) + "@" + std::to_string(s->slideNum) +
                      (s->isImagePIC ? "p" : "") + (s->OwnerName ? "/" + *s->OwnerName : "") + " by " + s->registerUser);
    }
    return out;
}

std::string list(const std::string& entries) {
    return std::string(SlideListFile::kDeclaration) + "<SlideListInfo>" + entries + "</SlideListInfo>";
}

// Missing and unreadable numbers differ: without a PDFPageNo the page index stays 0, but the text
// "x" counts as 0 and becomes -1 after the step from 1-based to 0-based. Slides with equal numbers
// keep their order in the text.
TEST(SlideListFileRead, EntriesInAnyOrderGiveTheRecordsTheViewersExpect) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    // In the first case slide 1 on page 4 becomes "#3@0". In the third, path and owner hold for
    // the slides that follow them within one PDF entry; the empty OwnerName does not clear "Cy",
    // and the next entry starts without an owner. In the last, text inside child elements and
    // entities is dropped while text around a comment is joined, so " 1" and "0" give slide number
    // 10, index 9. A repeated SlideNum of 3 and then 2 ends as 2, index 1.
    const std::vector<Case> cases = {
        {"picture after document, numbers 3 1 2",
         list("<Picture><FullPath><![CDATA[/FILE/p.png]]></FullPath><OwnerName><![CDATA[Bo]]></OwnerName>"
              "<SlideNum>3</SlideNum><RegistUsr>u1</RegistUsr></Picture>"
              "<PDF><FullPath><![CDATA[/FILE/d.pdf]]></FullPath><OwnerName><![CDATA[Ann]]></OwnerName>"
              "<Slide><SlideNum>2</SlideNum><PDFPageNo>7</PDFPageNo><RegistUsr>u2</RegistUsr></Slide>"
              "<Slide><SlideNum>1</SlideNum><PDFPageNo>4</PDFPageNo><RegistUsr>u3</RegistUsr></Slide></PDF>"),
         {"/FILE/d.pdf#3@0/Ann by u3", "/FILE/d.pdf#6@1/Ann by u2", "/FILE/p.png#0@2p/Bo by u1"}},
        {"owner missing, fields in another order, gaps kept",
         list("<Picture><SlideNum>9</SlideNum><RegistUsr>u</RegistUsr><FullPath>/FILE/q.png</FullPath></Picture>"
              "<PDF><FullPath>/FILE/e.pdf</FullPath><Slide><PDFPageNo>2</PDFPageNo><SlideNum>5</SlideNum></Slide></PDF>"),
         {"/FILE/e.pdf#1@4 by ", "/FILE/q.png#0@8p by u"}},
        {"several PDF entries, path and owner changing inside one",
         list("<PDF><FullPath>/FILE/a.pdf</FullPath><Slide><SlideNum>1</SlideNum><PDFPageNo>1</PDFPageNo></Slide>"
              "<FullPath>/FILE/b.pdf</FullPath><OwnerName>Cy</OwnerName><OwnerName></OwnerName>"
              "<Slide><SlideNum>2</SlideNum><PDFPageNo>1</PDFPageNo></Slide></PDF>"
              "<PDF><FullPath>/FILE/a.pdf</FullPath><Slide><SlideNum>3</SlideNum><PDFPageNo>2</PDFPageNo></Slide></PDF>"),
         {"/FILE/a.pdf#0@0 by ", "/FILE/b.pdf#0@1/Cy by ", "/FILE/a.pdf#1@2 by "}},
        {"a path holding ]]> over two sections, escaped user",
         list("<Picture><FullPath><![CDATA[/FILE/a]]]]><![CDATA[>b.png]]></FullPath><SlideNum>1</SlideNum>"
              "<RegistUsr>a&amp;b&lt;c&gt;</RegistUsr></Picture>"),
         {"/FILE/a]]>b.png#0@0p by a&b<c>"}},
        {"an entity reference is not substituted",
         std::string("<?xml version=\"1.0\"?><!DOCTYPE SlideListInfo [<!ENTITY x \"/FILE/evil\">]>") +
             "<SlideListInfo><Picture><FullPath>&x;/p.png</FullPath><SlideNum>1</SlideNum></Picture></SlideListInfo>",
         {"/p.png#0@0p by "}},
        {"elements out of place, comments, namespaces and an entity of markup: a field's own text counts",
         std::string("<?xml version=\"1.0\"?><!DOCTYPE SlideListInfo [<!ENTITY x \"<SlideNum>7</SlideNum>/e\">]>") +
             "<SlideListInfo> <Other><Picture><SlideNum>4</SlideNum></Picture></Other>\n"
             "<Picture><FullPath>/FILE/<b>x</b>p.png&x;</FullPath><SlideNum> 1<!-- c -->0</SlideNum>"
             "<a:RegistUsr xmlns:a=\"urn:a\">u</a:RegistUsr><b:RegistUsr>w</b:RegistUsr><OwnerName/><x>&x;</x></Picture>"
             "<PDF><FullPath>/FILE/d.pdf</FullPath><Slide><SlideNum>1<i>5</i></SlideNum><Slide><SlideNum>9</SlideNum></Slide>"
             "<RegistUsr>&x;v&#65;</RegistUsr></Slide><Picture><SlideNum>3</SlideNum></Picture>"
             "<Slide><PDFPageNo>x</PDFPageNo></Slide></PDF>"
             "<Picture><SlideNum>3</SlideNum><SlideNum>2</SlideNum><Slide><SlideNum>8</SlideNum></Slide></Picture>"
             "</SlideListInfo>",
         {"/FILE/d.pdf#0@0 by vA", "/FILE/d.pdf#-1@0 by ", "#0@1p by ", "/FILE/p.png#0@9p/ by u"}},
    };
    for (const Case& c : cases) {
        const auto slides = SlideListFile::read(c.text);
        ASSERT_TRUE(slides) << c.name;
        EXPECT_EQ(described(*slides), c.expected) << c.name;
        // Records that were read can go straight to write, which would leave them out if they were
        // not selected.
        for (const auto& s : *slides) EXPECT_TRUE(s->isSelected) << c.name;
    }
}

TEST(SlideListFileRead, TextThatIsNotASlideListIsRefused) {
    // The texts are a plain path, a wrong root, an unclosed element, nothing at all, and a
    // well-formed list whose content alone reaches the size limit before the declaration and root
    // are added.
    for (const std::string& text : {std::string("/FILE/Docs/Quarterly report.pdf\n"), std::string("<Other/>"),
                                    std::string("<SlideListInfo><Picture>"), std::string(),
                                    list(std::string(SlideListFile::kMaxBytes, ' '))}) {
        EXPECT_FALSE(SlideListFile::read(text)) << text.substr(0, 40);
        EXPECT_TRUE(SlideListFile::pagesOf(text).empty());
    }
    // A list without entries is valid and gives an empty result, which read keeps apart from a
    // refusal.
    EXPECT_TRUE(SlideListFile::read(list(""))->empty());
}

TEST(SlideListFileWrite, GroupsRenumberedInSlideOrderWithTheExactBytes) {
    // Pages 5, 2, 9 of one document marked in that order, with numbers that have gaps; a picture
    // between them used twice; an unselected slide left out.
    auto removed = slide(false, "/FILE/d.pdf", 3, 0);
    removed->isSelected = false;
    const SlideListFile::Slides slides = {
        slide(true, "/FILE/p.png", 4, 0, std::string("Bo")), slide(false, "/FILE/d.pdf", 0, 4, std::string("")),
        slide(false, "/FILE/d.pdf", 6, 1, std::string("Ann")), removed,
        slide(true, "/FILE/p.png", 2, 0, std::nullopt, "a&<b>"), slide(false, "/FILE/d.pdf", 9, 8)};
    // Sorted by number, the selected slides are 0, 2, 4, 6 and 9 and become 1 to 5, so the
    // document gets 1, 4 and 5. PDF entries come before pictures, and the pictures keep the order
    // they were given in, hence 3 before 2. The document has no OwnerName because its first
    // slide's owner is empty, although a later slide names Ann.
    EXPECT_EQ(SlideListFile::write(slides),
              list("<PDF><FullPath><![CDATA[/FILE/d.pdf]]></FullPath>"
                   "<Slide><SlideNum>1</SlideNum><PDFPageNo>5</PDFPageNo><RegistUsr>ann</RegistUsr></Slide>"
                   "<Slide><SlideNum>4</SlideNum><PDFPageNo>2</PDFPageNo><RegistUsr>ann</RegistUsr></Slide>"
                   "<Slide><SlideNum>5</SlideNum><PDFPageNo>9</PDFPageNo><RegistUsr>ann</RegistUsr></Slide></PDF>"
                   "<Picture><FullPath><![CDATA[/FILE/p.png]]></FullPath><OwnerName><![CDATA[Bo]]></OwnerName>"
                   "<SlideNum>3</SlideNum><RegistUsr>ann</RegistUsr></Picture>"
                   "<Picture><FullPath><![CDATA[/FILE/p.png]]></FullPath><SlideNum>2</SlideNum>"
                   "<RegistUsr>a&amp;&lt;b&gt;</RegistUsr></Picture>"));
    EXPECT_EQ(slides[0]->slideNum, 4) << "the given slides keep their numbers";
    EXPECT_EQ(SlideListFile::write({removed}), list(""));
}

TEST(SlideListFileWrite, AddedSlidesFollowTheExistingOnesAndReadBackTheSame) {
    // Numbers 7, 2 and 5 become 3, 1 and 2. The picture's empty owner is written and comes back as
    // empty, unlike a document's empty owner, which is left out.
    const SlideListFile::Slides existing = {slide(false, "/FILE/d.pdf", 7, 0, std::string("Ann")),
                                            slide(true, "/FILE/]]>.png", 2, 0, std::string("")),
                                            slide(false, "/FILE/d.pdf", 5, 1, std::string("Ann"))};
    // These numbers are lower than the existing ones, yet the slides are placed after them as 4
    // and 5: numbering restarts its sorting for the added group. The added page of d.pdf has no
    // owner and must not take over Ann's from the existing pages of the same document.
    const SlideListFile::Slides added = {slide(false, "/FILE/d.pdf", 0, 3), slide(true, "/FILE/n.png", 1, 0)};
    const std::string text = SlideListFile::write(existing, added);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("<Picture><FullPath><![CDATA[/FILE/n.png]]></FullPath><SlideNum>5</SlideNum>"), std::string::npos)
        << "the added picture has no owner: " << text;
    EXPECT_EQ(described(SlideListFile::pagesOf(text)),
              (std::vector<std::string>{"/FILE/]]>.png#0@0p/ by ann", "/FILE/d.pdf#1@1/Ann by ann",
                                        "/FILE/d.pdf#0@2/Ann by ann", "/FILE/d.pdf#3@3 by ann", "/FILE/n.png#0@4p by ann"}));
}

}  // namespace
