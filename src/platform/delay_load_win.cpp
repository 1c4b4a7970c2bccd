// The delay-load helper's hooks and the island's binding of its imports. Any thread.
#include "platform/delay_load_win.h"

#include <windows.h>

#include <delayimp.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/log.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace orlu {
namespace {

// A descriptor's addresses are relative to the image that holds it: this program.
template <typename T> T* from_image(DWORD offset) {
    return offset ? reinterpret_cast<T*>(reinterpret_cast<BYTE*>(&__ImageBase) + offset) : nullptr;
}

FARPROC look_up(HMODULE module, const IMAGE_THUNK_DATA& name) {
    if (IMAGE_SNAP_BY_ORDINAL(name.u1.Ordinal))
        return GetProcAddress(module, MAKEINTRESOURCEA(IMAGE_ORDINAL(name.u1.Ordinal)));
    const auto* by_name = from_image<const IMAGE_IMPORT_BY_NAME>(static_cast<DWORD>(name.u1.AddressOfData));
    return by_name ? GetProcAddress(module, reinterpret_cast<const char*>(by_name->Name)) : nullptr;
}

// The library of a descriptor, loaded once and kept in the descriptor's own slot, which the
// helper reads as well.
HMODULE library_of(const ImgDelayDescr& descriptor) {
    auto* slot = from_image<HMODULE>(descriptor.rvaHmod);
    const char* name = from_image<const char>(descriptor.rvaDLLName);
    if (!slot || !name) return nullptr;
    if (HMODULE held = static_cast<HMODULE>(
            InterlockedCompareExchangePointer(reinterpret_cast<void**>(slot), nullptr, nullptr)))
        return held;
    HMODULE loaded = LoadLibraryA(name);
    if (!loaded) return nullptr;
    void* before = InterlockedCompareExchangePointer(reinterpret_cast<void**>(slot), loaded, nullptr);
    if (!before) return loaded;
    FreeLibrary(loaded); // another thread's call loaded it meanwhile
    return static_cast<HMODULE>(before);
}

// The library, the function (or "#ordinal") and the calling thread (in hexadecimal, as
// Wine's debugger and logs number threads) as one line ending in '\n'; names are cut at
// 200 bytes, so the line always fits.
size_t format_failure(char* buffer, size_t capacity, bool missing_library, std::string_view library,
                      std::string_view function, unsigned ordinal, unsigned long error,
                      unsigned long thread) {
    if (!buffer || capacity == 0) return 0;
    char name[32];
    if (function.empty()) {
        std::snprintf(name, sizeof name, "#%u", ordinal);
        function = name;
    }
    int library_length = static_cast<int>(std::min<size_t>(library.size(), 200));
    int function_length = static_cast<int>(std::min<size_t>(function.size(), 200));
    int length =
        missing_library
            ? std::snprintf(buffer, capacity,
                            "Error: could not load %.*s for %.*s (Windows error %lu) on thread %04lx\n",
                            library_length, library.data(), function_length, function.data(), error, thread)
            : std::snprintf(buffer, capacity,
                            "Error: %.*s has no function %.*s (Windows error %lu) on thread %04lx\n",
                            library_length, library.data(), function_length, function.data(), error, thread);
    if (length < 0) return 0;
    return std::min(static_cast<size_t>(length), capacity - 1);
}

// Runs inside the delay-load helper: it may call nothing that is itself delay-loaded, so
// only kernel32 and the C runtime, and no allocation for the standard error line.
FARPROC WINAPI on_delay_load_failure(unsigned notification, PDelayLoadInfo info) {
    if (!info || (notification != dliFailLoadLib && notification != dliFailGetProc)) return nullptr;
    bool by_name = info->dlp.fImportByName && info->dlp.szProcName;
    char line[512];
    size_t length =
        format_failure(line, sizeof line, notification == dliFailLoadLib, info->szDll ? info->szDll : "",
                       by_name ? info->dlp.szProcName : "", by_name ? 0 : info->dlp.dwOrdinal,
                       info->dwLastError, GetCurrentThreadId());
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
    if (event_log_enabled() && length > 0) write_event_log(std::string_view(line, length - 1)); // no newline
    // Nothing to load instead: the helper raises its exception as before.
    return nullptr;
}

FARPROC WINAPI on_delay_load(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliStartProcessing || !info || !event_log_enabled()) return nullptr;
    std::string line = "delay-load ";
    line += info->szDll ? info->szDll : "?";
    line += '!';
    if (info->dlp.fImportByName && info->dlp.szProcName)
        line += info->dlp.szProcName;
    else
        line += "#" + std::to_string(info->dlp.dwOrdinal);
    write_event_log(line);
    return nullptr; // the helper goes on as usual
}

} // namespace

size_t bind_delay_imports(std::span<const ImgDelayDescr* const> descriptors) {
    size_t left = 0;
    for (const ImgDelayDescr* descriptor : descriptors) {
        if (!descriptor || !(descriptor->grAttrs & dlattrRva)) continue;
        auto* slots = from_image<IMAGE_THUNK_DATA>(descriptor->rvaIAT);
        const auto* names = from_image<const IMAGE_THUNK_DATA>(descriptor->rvaINT);
        if (!slots || !names || names[0].u1.AddressOfData == 0) continue; // nothing imported from it
        HMODULE module = library_of(*descriptor);
        for (size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
            FARPROC function = module ? look_up(module, names[i]) : nullptr;
            if (!function) {
                ++left;
                continue;
            }
            // Other threads may call through the slot meanwhile: it holds the helper's way in
            // or the function, both good.
            InterlockedExchangePointer(reinterpret_cast<void**>(&slots[i].u1.Function),
                                       reinterpret_cast<void*>(function));
        }
    }
    return left;
}

void log_delay_loads() {
    __pfnDliNotifyHook2 = on_delay_load;
}

void report_delay_load_failures() {
    __pfnDliFailureHook2 = on_delay_load_failure;
}

} // namespace orlu
