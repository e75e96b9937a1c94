#include "device/shared_library.h"

#include <dlfcn.h>

#include <string>

#include "device/debug_sink.h"

namespace halvern::detail {

void* openLibrary(const char* soname) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        debugLog(std::string(soname) + " could not be loaded: " + (why != nullptr ? why : "unknown reason"));
    }
    return library;
}

void* findCall(void* library, const char* soname, const char* name) {
    void* address = dlsym(library, name);
    if (address == nullptr) debugLog(std::string(soname) + " lacks " + name + ", which this program calls");
    return address;
}

void closeLibrary(void* library) {
    if (dlclose(library) != 0) debugLog("a library that lacked a call could not be unloaded");
}

}  // namespace halvern::detail
