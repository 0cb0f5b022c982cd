#pragma once
// A shared library loaded at run time (dlopen) rather than linked, so that a run that never needs
// it never maps it, and kept for the process as a linked one would be; the functions the caller
// needs are looked up once into a struct of function pointers (SDL, FFmpeg, libheif).

#include <dlfcn.h>

#include <string>

namespace pf {

// The looked-up functions, whether every one was found, and why not.
template <class Functions>
struct RuntimeFunctions {
    Functions functions;
    bool complete = false;
    std::string why;

    // The functions when every one was found; else nullptr, with why in `reason`.
    const Functions* get(std::string* reason) const {
        if (complete) return &functions;
        if (reason) *reason = why;
        return nullptr;
    }
};

// The library of that name, or nullptr with why (unless `why` already holds an earlier reason).
inline void* openRuntimeLibrary(const std::string& soname, std::string& why) {
    void* library = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && why.empty()) {
        const char* error = ::dlerror();
        why = error ? error : soname + " cannot be loaded";
    }
    return library;
}

// One function of `library` (nothing when the library is missing); false, with why, when absent.
template <class Function>
bool findRuntimeFunction(void* library, const char* name, Function& function, std::string& why) {
    function = library ? reinterpret_cast<Function>(::dlsym(library, name)) : nullptr;
    if (!function && why.empty()) why = std::string("the library has no ") + name;
    return function != nullptr;
}

}  // namespace pf
