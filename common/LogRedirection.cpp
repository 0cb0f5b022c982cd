/*
 * Sends standard error to a log file and back by replacing its descriptor, keeping a duplicate of
 * the original in one file-level variable between the two calls.
 */
#include "common/LogRedirection.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Sandbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace qv {

namespace {

// The descriptor standard error had before the redirection; 0 when none is kept.
int storedErrorDescriptor = 0;

constexpr const char* kLogCategory = "do_not_delete_log";
constexpr const char* kLogFileStampPattern = "yyyy-MM-dd HH-mm-ss";

std::string newLogFilePath() {
    const std::filesystem::path folder = std::filesystem::path(pf::Sandbox::documents()) / "tmp" / kLogCategory;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string name = pf::DateFormatter(kLogFileStampPattern).stringFromDate(pf::Date::now()) + ".log";
    return (folder / name).string();
}

}  // namespace

void redirectLogToFile() {
    // A second redirection keeps the first duplicate, so restoring returns to the original output,
    // not to an earlier log.
    if (storedErrorDescriptor == 0) {
        storedErrorDescriptor = dup(STDERR_FILENO);
    }
    const int file = open(newLogFilePath().c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (file < 0) {
        return;
    }
    // Flushed first so that text already buffered goes to the old destination.
    std::fflush(stderr);
    dup2(file, STDERR_FILENO);
    // Standard error now refers to the open file by itself, so this descriptor is surplus.
    close(file);
}

void restoreLogOutput() {
    if (storedErrorDescriptor <= 0) {
        return;
    }
    std::fflush(stderr);
    dup2(storedErrorDescriptor, STDERR_FILENO);
    close(storedErrorDescriptor);
    // Zero lets the next redirection keep a duplicate again.
    storedErrorDescriptor = 0;
}

}  // namespace qv
