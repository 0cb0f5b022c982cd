#pragma once
// The files of one offline job: the stored command of every path of the job's tree (the
// listing command of each folder under its escaped path, an entry for each file copied to the
// device), the files still to download with the counters the settings screen shows, what
// changed on the server since the copy was made, and deleting a file's offline thumbnail.
// A key beginning "/FILE" or "/SHAREFILE" names a file, any other key a folder.
//
// Threads: whoever reads or changes the map, the download list or the counters holds the
// engine's job lock; updateFiles and deleteFiles are each changed under listLock as well, so
// that the engine's check may replace them while another thread reads them under jobLock.

#include "storage/files/ObjectLookup.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

class fileInformation;

class OffLineData {
public:
    static constexpr int64_t kThumbnailSize = 50;

    ObjectLookup::FileMap fileMapData;  // escaped server path → stored command
    std::vector<std::string> updateFiles;  // server paths changed on the server, with their folders
    std::vector<std::string> deleteFiles;  // server paths deleted on the server, with their folders
    std::vector<std::shared_ptr<fileInformation>> downloadNeedFile;  // records still to download, next first
    int64_t downloadIndex = 0;  // files downloaded in the current download
    int64_t downloadCount = 0;  // files to download in the current download
    std::mutex listLock;  // guards the changes of updateFiles and deleteFiles

    static bool isFileKey(const std::string& key);

    // Deletes the offline copy, its ".cmd" sibling and its thumbnail of every file key of the
    // map, then empties the map and the download list and zeroes the counters (the change
    // lists stay).
    void clearData();
    // Empties the download list and zeroes the counters.
    void downloadInit();
    // Appends the path unless present, then (for a folder path) each parent folder in turn:
    // "/FOLDER/A/B" adds "/FOLDER/A" and "/FOLDER" too; a file key adds itself only.
    static void addUpdateOrDeleteFiles(std::vector<std::string>& list, const std::string& path);
    // Deletes the copies and thumbnails of the deleted files, then empties both change lists.
    void clearALLUpdateOrDeleteFiles();

    // Deletes the offline thumbnail of the server path at that size (a file of the temporary
    // category "image") when there is one.
    static void deleteThumbnailPath(const std::string& serverPath, int64_t size);
    // Deletes the offline copy of a file key, its ".cmd" sibling when asked, and its thumbnail.
    static void deleteOfflineCopy(const std::string& fileKey, bool withCommand);
};

}  // namespace qv
