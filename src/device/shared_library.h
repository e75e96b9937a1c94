#pragma once

#include <optional>
#include <tuple>
#include <type_traits>

namespace halvern {

/// One call of a library loaded at run time: the name it is exported under and the member of `Calls` its
/// address goes into.
template <class Calls, class Function>
struct LibrarySymbol {
    const char* name;
    Function Calls::*member;
};

namespace detail {

template <class Member>
struct MemberTraits;
template <class Calls, class Function>
struct MemberTraits<Function Calls::*> {
    using Owner = Calls;
    using Type = Function;
};

/// dlopen with RTLD_NOW | RTLD_LOCAL; null, with a debug line saying why, when the library is not there.
[[nodiscard]] void* openLibrary(const char* soname);
/// The exported `name`; null, with a debug line naming it, when the library lacks it.
[[nodiscard]] void* findCall(void* library, const char* soname, const char* name);
void closeLibrary(void* library);

}  // namespace detail

/// A table entry: the member `call` of `Calls`, exported as prefix + call, checked to have the type the
/// library's header declares for that name: `HALVERN_LIBRARY_CALL(CurlLibrary, curl_, easy_init)`.
#define HALVERN_LIBRARY_CALL(Calls, prefix, call) \
    ::halvern::librarySymbol<&Calls::call, decltype(&prefix##call)>(#prefix #call)

/// The table entry of `Member`, checked at compile time to have `Declared`, the type the library's header
/// gives the call it is named after: `librarySymbol<&PulseCalls::context_new,
/// decltype(&pa_context_new)>("pa_context_new")`.
template <auto Member, class Declared>
constexpr auto librarySymbol(const char* name) {
    using Traits = detail::MemberTraits<decltype(Member)>;
    static_assert(std::is_same_v<typename Traits::Type, Declared>,
                  "a call's member must have the type of the call it is named after");
    return LibrarySymbol<typename Traits::Owner, typename Traits::Type>{name, Member};
}

/// Loads `soname` and resolves every call of `table` into a `Calls`. Nothing when the library cannot be
/// loaded or lacks one of the calls (one debug line says which); the library is not kept then. A
/// library that loaded stays loaded until the program ends: its calls are used until then, and the
/// libraries keep process-wide state (fork handlers, configuration caches) an unload would pull
/// away.
template <class Calls, class... Functions>
[[nodiscard]] std::optional<Calls> loadLibrary(const char* soname,
                                               const std::tuple<LibrarySymbol<Calls, Functions>...>& table) {
    void* library = detail::openLibrary(soname);
    if (library == nullptr) return std::nullopt;
    Calls calls;
    const auto resolve = [&](const auto& symbol) {
        void* address = detail::findCall(library, soname, symbol.name);
        if (address == nullptr) return false;
        calls.*symbol.member =
            reinterpret_cast<std::remove_reference_t<decltype(calls.*symbol.member)>>(address);
        return true;
    };
    const bool complete = std::apply([&](const auto&... symbol) { return (resolve(symbol) && ...); }, table);
    if (!complete) {
        detail::closeLibrary(library);
        return std::nullopt;
    }
    return calls;
}

}  // namespace halvern
