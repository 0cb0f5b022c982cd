#pragma once
// A photo library for screen tests: a temporary sandbox, a fresh screen, and a library folder
// holding drawn pictures and a short movie, each created at a chosen time.

#include "support/SandboxTest.h"
#include "support/TempFolder.h"
#include "support/UiTest.h"

#include "platform/foundation/FileUtil.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/photos/PhotoLibrary.h"

#include <filesystem>
#include <string>

namespace qvtest {

class PhotoLibraryTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pf::Localization::setTable({});
        pf::PhotoLibrary::shared().reset();
        pf::PhotoLibrary::shared().setFolder(library.root().string());
    }
    void TearDown() override {
        pf::PhotoLibrary::shared().reset();
        pf::Localization::clearTable();
        UiTest::TearDown();
    }

    // A picture of one colour, `width` × `height` pixels, as PNG.
    std::string addPicture(const std::string& name, double created, pf::Color colour, int width = 60, int height = 40) {
        pf::BitmapContext context(pf::Size(width, height), 1, true);
        context.setFillColor(colour);
        context.fillRect(pf::Rect(0, 0, width, height));
        return addFile(name, context.pngData(), created);
    }
    std::string addMovie(const std::string& name, double created) {
        const std::string header = std::string("\0\0\0\x14" "ftypqt  ", 12) + "movie bytes";
        return addFile(name, pf::Bytes(header.begin(), header.end()), created);
    }
    std::string addFile(const std::string& name, const pf::Bytes& bytes, double created) {
        const std::string path = library.path(name);
        EXPECT_TRUE(pf::FileUtil::writeAtomically(path, bytes));
        EXPECT_TRUE(pf::FileUtil::setModificationDate(path, pf::Date(created)));
        return path;
    }

    pf::TemporarySandbox sandbox;
    TempFolder library;
};

}  // namespace qvtest
