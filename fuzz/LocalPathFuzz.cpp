// Names from a server, a file or a user joined under a root: whatever the name, the answer is
// nothing or a path below the root, and a name made safe is one safe component.

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string root = "/data/Documents/files";
    const std::string relative = qvfuzz::textOf(data, size);
    if (auto path = qv::LocalPath::resolve(root, relative)) {
        qvfuzz::require(qv::LocalPath::isUnder(*path, root), "a resolved path lies under its root");
        qvfuzz::require(path->rfind(root + "/", 0) == 0 || *path == root, "a resolved path starts with its root");
        qvfuzz::require(path->find("/../") == std::string::npos && path->find('\0') == std::string::npos,
                        "a resolved path has no parent step or NUL");
    }
    qvfuzz::require(qv::LocalPath::isSafeComponent(qv::LocalPath::safeComponent(relative)),
                    "a name made safe is a safe component");
    return 0;
}
