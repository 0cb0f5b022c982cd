#pragma once
// The files of one offline job: the stored command of every path of the job's tree (the
// listing command of each folder under its escaped path, an entry for each file copied to the
// device), what changed on the server since the copy was made, and deleting a file's offline
// thumbnail. Whoever reads or changes the map or the lists holds the engine's job lock.

#include "storage/ObjectLookup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class fileInformation;

class OffLineData {
public:
    ObjectLookup::FileMap fileMapData;  // escaped server path → stored command
    std::vector<std::string> updateFiles;  // server paths changed on the server
    std::vector<std::string> deleteFiles;  // server paths deleted on the server
    std::vector<std::shared_ptr<fileInformation>> downloadNeedFile;  // records still to download

    // Deletes the offline thumbnail of the server path at that size (a file of the temporary
    // category "image") when there is one.
    static void deleteThumbnailPath(const std::string& serverPath, int64_t size);
};

}  // namespace qv
