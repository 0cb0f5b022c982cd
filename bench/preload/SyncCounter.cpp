// Preloaded into the application by the cold-start benchmark (LD_PRELOAD): every fsync,
// fdatasync, syncfs and sync of the process writes one line "qv-sync" to its standard output
// before it runs, so that the benchmark counts the syncs of a launch among the lines it reads
// up to the main menu's.
#include <dlfcn.h>
#include <unistd.h>

namespace {

void note() {
    static const char line[] = "qv-sync\n";
    (void)!::write(STDOUT_FILENO, line, sizeof line - 1);
}

template <class Function>
Function* next(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
    static auto* real = next<int(int)>("fsync");
    note();
    return real(fd);
}

int fdatasync(int fd) {
    static auto* real = next<int(int)>("fdatasync");
    note();
    return real(fd);
}

int syncfs(int fd) noexcept {
    static auto* real = next<int(int)>("syncfs");
    note();
    return real(fd);
}

void sync() noexcept {
    static auto* real = next<void()>("sync");
    note();
    real();
}

}  // extern "C"
