#pragma once
// Documents whose pages are generated pictures: a test (through the control API or in process)
// or the demo data asks for a document of so many pages of one size, some of them missing
// (their requests answer 404). Each page is a white sheet with a coloured band, grey text
// lines and its number drawn in large segments, so a person can tell pages apart on a picture.
// Stateless; any thread (the store is thread-safe).

#include "server/ObjectStore.h"
#include "server/ServerConfig.h"

#include <string>
#include <vector>

namespace qvserver {

struct PageDocumentPlan {
    std::string user;   // the owner of the My Folder; empty: the first user of the first company
    std::string path;   // below the user's My Folder root, "Docs/Ten pages.pdf"
    int count = 1;
    int width = 1240;
    int height = 1754;
    std::string format = "jpeg";  // "jpeg" or "png"
    std::vector<int> missing;     // 1-based page numbers that have no picture
};

class PageDocuments {
public:
    PageDocuments() = delete;

    // Hard limits on what a request may ask for.
    static constexpr int kMaxPages = 1000;
    static constexpr int kMaxSide = 8000;

    // Makes (or replaces) the document; throws std::invalid_argument for a plan it cannot make.
    static StoredObject make(ObjectStore& store, const ServerConfig& config, const PageDocumentPlan& plan);
    // The picture of one page, encoded as the format says.
    static std::string pagePicture(int width, int height, int page, const std::string& format);
};

}  // namespace qvserver
