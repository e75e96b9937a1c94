#include "update/curl_library.h"

#include <optional>
#include <tuple>

#include "device/debug_sink.h"
#include "device/shared_library.h"

namespace halvern {
namespace {

constexpr auto kCurlCalls = std::make_tuple(HALVERN_LIBRARY_CALL(CurlLibrary, curl_, global_init),
                                            HALVERN_LIBRARY_CALL(CurlLibrary, curl_, global_cleanup),
                                            HALVERN_LIBRARY_CALL(CurlLibrary, curl_, easy_init),
                                            HALVERN_LIBRARY_CALL(CurlLibrary, curl_, easy_setopt),
                                            HALVERN_LIBRARY_CALL(CurlLibrary, curl_, easy_perform),
                                            HALVERN_LIBRARY_CALL(CurlLibrary, curl_, easy_getinfo),
                                            HALVERN_LIBRARY_CALL(CurlLibrary, curl_, easy_cleanup),
                                            HALVERN_LIBRARY_CALL(CurlLibrary, curl_, slist_append),
                                            HALVERN_LIBRARY_CALL(CurlLibrary, curl_, slist_free_all));

std::optional<CurlLibrary> load() {
    std::optional<CurlLibrary> curl = loadLibrary("libcurl.so.4", kCurlCalls);
    if (!curl) return std::nullopt;
    // Done once before any handle exists: curl would otherwise initialise itself on the first handle,
    // which is not safe between threads.
    if (curl->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        curl->global_cleanup();
        debugLog("libcurl could not be initialised");
        return std::nullopt;
    }
    return curl;  // the library stays loaded: the calls are used until the program ends
}

}  // namespace

const CurlLibrary* Curl() {
    static const std::optional<CurlLibrary> library = load();
    return library ? &*library : nullptr;
}

}  // namespace halvern
