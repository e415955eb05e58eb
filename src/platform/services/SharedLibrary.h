#pragma once

#include <dlfcn.h>

#include <string>
#include <utility>

namespace engine {

/// One shared library loaded with dlopen, and its functions found by name. The first
/// failure is written to `error` in plain words and every later step is skipped, so a
/// loader can find all its functions in a row and look at `error` once. The library is
/// kept open for the whole run: what it gave out may be called until the very end.
class SharedLibrary {
public:
    /// `owner` names the library in the error of a missing function ("FFmpeg", "libcurl").
    SharedLibrary(std::string owner, std::string& error) : owner_(std::move(owner)), error_(error) {}

    bool open(const std::string& file) {
        if (!error_.empty()) return false;
        handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) error_ = "cannot load " + file + " (" + dlerror() + ")";
        return handle_ != nullptr;
    }

    template <typename Function>
    void find(Function& function, const char* name) {
        if (!error_.empty()) return;
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        if (!function) error_ = owner_ + " has no function " + name;
    }

private:
    std::string owner_;
    std::string& error_;
    void* handle_ = nullptr;
};

}  // namespace engine
