#pragma once
// The files of one offline job. Here only what other parts need before the offline
// engine is complete: deleting a file's offline thumbnail.

#include <cstdint>
#include <string>

namespace qv {

class OffLineData {
public:
    // Deletes the offline thumbnail of the server path at that size (a file of the temporary
    // category "image") when there is one.
    static void deleteThumbnailPath(const std::string& serverPath, int64_t size);
};

}  // namespace qv
