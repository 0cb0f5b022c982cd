#pragma once
// A photo library for screen tests: a temporary sandbox, a fresh screen, and a library folder
// holding drawn pictures and a short movie, each created at a chosen time.

#include "support/PhotoLibraryFiles.h"
#include "support/SandboxTest.h"
#include "support/TempFolder.h"
#include "support/UiTest.h"

#include "platform/foundation/FileUtil.h"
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

    std::string addPicture(const std::string& name, double created, pf::Color colour, int width = 60, int height = 40) {
        writeLibraryPicture(library.path(name), created, colour, width, height);
        return library.path(name);
    }
    std::string addMovie(const std::string& name, double created) {
        writeLibraryMovie(library.path(name), created);
        return library.path(name);
    }
    std::string addFile(const std::string& name, const pf::Bytes& bytes, double created) {
        const std::string path = library.path(name);
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, bytes));
        EXPECT_TRUE(pf::FileUtil::setModificationDate(path, pf::Date(created)));
        return path;
    }

    pf::TemporarySandbox sandbox;
    TempFolder library;
};

}  // namespace qvtest
