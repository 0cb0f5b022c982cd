#pragma once
// What the stand-in camera sees: a folder of pictures and movies (tests and the scripted run
// choose it). The camera hands out its pictures in name order, one per shot, and its movies
// likewise, each copied to a new temporary file as a recording would be; after the last it
// starts again from the first. Without a folder, or with no picture in it, a shot is a plain
// grey 640 × 480 picture; with no movie, a recording has no file.
//
// Any thread.

#include "platform/graphics/Image.h"

#include <optional>
#include <string>

namespace pf {

class CameraFeed {
public:
    CameraFeed() = delete;

    static void setFolder(std::string folder);
    static std::string folder();
    // The picture the next shot takes, without taking it (the viewfinder shows it).
    static Image peekPicture();
    // A shot: the next picture.
    static Image takePicture();
    // A recording: the next movie copied to a new file in the sandbox's tmp; nothing without one.
    static std::optional<std::string> recordMovie();
    // No folder, counts back to the first item.
    static void reset();
};

}  // namespace pf
