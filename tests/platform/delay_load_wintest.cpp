#include "platform/delay_load_win.h"

#include <windows.h>

#include <delayimp.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

// The delay-load helper that orlu.exe's import thunks call (MinGW's runtime library).
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC* slot);
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace orlu {
namespace {

constexpr DWORD MODULE_NOT_FOUND = 0xC06D007E;
constexpr DWORD PROCEDURE_NOT_FOUND = 0xC06D007F;

// One library's delay imports as the linker lays them out: every address is relative to
// the image, so the records live in the test program's own static storage. An import is a
// function name, or "#n" for an ordinal.
struct ImportByName {
    WORD hint = 0;
    char name[40] = {};
};
constexpr size_t MOST_IMPORTS = 3;
constexpr ULONG_PTR THUNK = 0x1234; // what a slot holds before its import is bound
struct DelayImport {
    char library[40] = {};
    ImportByName functions[MOST_IMPORTS];
    HMODULE module = nullptr;
    IMAGE_THUNK_DATA addresses[MOST_IMPORTS + 1] = {};
    IMAGE_THUNK_DATA names[MOST_IMPORTS + 1] = {};
    ImgDelayDescr descriptor = {};
};
DelayImport imports[4];

DWORD relative(const void* address) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(address) -
                              reinterpret_cast<uintptr_t>(&__ImageBase));
}

DelayImport& prepare(DelayImport& entry, const char* library, std::initializer_list<const char*> functions) {
    entry = DelayImport{};
    lstrcpynA(entry.library, library, sizeof entry.library);
    size_t i = 0;
    for (const char* function : functions) {
        if (function[0] == '#') {
            entry.names[i].u1.Ordinal = IMAGE_ORDINAL_FLAG64 | std::strtoul(function + 1, nullptr, 10);
        } else {
            lstrcpynA(entry.functions[i].name, function, sizeof entry.functions[i].name);
            entry.names[i].u1.AddressOfData = relative(&entry.functions[i]);
        }
        entry.addresses[i].u1.Function = THUNK;
        ++i;
    }
    entry.descriptor = {dlattrRva,
                        relative(entry.library),
                        relative(&entry.module),
                        relative(entry.addresses),
                        relative(entry.names),
                        0,
                        0,
                        0};
    return entry;
}

// What the helper raised, and whether standard error already held the report then.
struct Raised {
    DWORD code = 0;
    int count = 0;
    bool reported_before = false;
};
Raised raised;
HANDLE report_pipe = nullptr;

LONG CALLBACK note_and_continue(EXCEPTION_POINTERS* exception) {
    DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (code != MODULE_NOT_FOUND && code != PROCEDURE_NOT_FOUND) return EXCEPTION_CONTINUE_SEARCH;
    raised.code = code;
    ++raised.count;
    DWORD waiting = 0;
    raised.reported_before =
        PeekNamedPipe(report_pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0;
    return EXCEPTION_CONTINUE_EXECUTION; // the helper's exception is continuable: it then returns null
}

// Resolves the entry through the real helper with standard error on a pipe; returns what
// was written there.
std::string resolve_and_read_report(DelayImport& entry, FARPROC& resolved) {
    HANDLE read_end = nullptr, write_end = nullptr;
    EXPECT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 1 << 16));
    HANDLE old_error = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, write_end);
    report_pipe = read_end;
    raised = {};
    void* handler = AddVectoredExceptionHandler(1, note_and_continue);
    resolved = __delayLoadHelper2(&entry.descriptor, reinterpret_cast<FARPROC*>(&entry.addresses[0]));
    RemoveVectoredExceptionHandler(handler);
    SetStdHandle(STD_ERROR_HANDLE, old_error);
    CloseHandle(write_end);
    std::string text;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(read_end);
    return text;
}

TEST(DelayLoadReport, AFailedDelayLoadNamesItsLibraryAndFunctionBeforeTheHelperRaises) {
    report_delay_load_failures();
    struct Case {
        const char* library;
        const char* function;
        DWORD code;
        const char* line; // then " on thread N" for the calling thread
    };
    const Case cases[] = {
        {"orlu-missing-library.dll", "OrluMissingFunction", MODULE_NOT_FOUND,
         "Error: could not load orlu-missing-library.dll for OrluMissingFunction (Windows error 126)"},
        {"orlu-missing-library.dll", "#7", MODULE_NOT_FOUND,
         "Error: could not load orlu-missing-library.dll for #7 (Windows error 126)"},
        {"kernel32.dll", "OrluNoSuchFunction", PROCEDURE_NOT_FOUND,
         "Error: kernel32.dll has no function OrluNoSuchFunction (Windows error 127)"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.line);
        FARPROC resolved = reinterpret_cast<FARPROC>(1);
        std::string report = resolve_and_read_report(prepare(imports[i], c.library, {c.function}), resolved);
        char thread[32];
        std::snprintf(thread, sizeof thread, " on thread %04lx\n", GetCurrentThreadId());
        EXPECT_EQ(report, c.line + std::string(thread));
        EXPECT_EQ(raised.count, 1); // the failure is still raised, once
        EXPECT_EQ(raised.code, c.code);
        EXPECT_TRUE(raised.reported_before);
        EXPECT_EQ(resolved, nullptr);
    }
}

TEST(DelayLoadReport, AGoodDelayLoadReportsNothing) {
    report_delay_load_failures();
    FARPROC resolved = nullptr;
    std::string report =
        resolve_and_read_report(prepare(imports[0], "kernel32.dll", {"GetTickCount"}), resolved);
    EXPECT_EQ(report, "");
    EXPECT_EQ(raised.count, 0);
    EXPECT_EQ(resolved, GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount"));
}

FARPROC kernel32_function(const char* name) {
    return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
}

TEST(DelayImportBinding, EveryImportThatCanBeHadIsBoundAndTheRestKeepTheirWayIn) {
    DelayImport& kernel =
        prepare(imports[0], "kernel32.dll", {"GetTickCount", "OrluNoSuchFunction", "GetCurrentThreadId"});
    DelayImport& missing = prepare(imports[1], "orlu-missing-library.dll", {"OrluMissingFunction", "#3"});
    const ImgDelayDescr* descriptors[] = {&kernel.descriptor, &missing.descriptor};

    EXPECT_EQ(bind_delay_imports(descriptors), 3u); // the missing function and both of the missing library
    EXPECT_EQ(kernel.module, GetModuleHandleW(L"kernel32.dll")); // kept where the helper reads it
    EXPECT_EQ(reinterpret_cast<FARPROC>(kernel.addresses[0].u1.Function), kernel32_function("GetTickCount"));
    EXPECT_EQ(kernel.addresses[1].u1.Function, THUNK);
    EXPECT_EQ(reinterpret_cast<FARPROC>(kernel.addresses[2].u1.Function),
              kernel32_function("GetCurrentThreadId"));
    EXPECT_EQ(missing.module, nullptr);
    EXPECT_EQ(missing.addresses[0].u1.Function, THUNK);
    EXPECT_EQ(missing.addresses[1].u1.Function, THUNK);

    // Bound once, bound for good: a second pass changes nothing and loads nothing more.
    EXPECT_EQ(bind_delay_imports(descriptors), 3u);
    EXPECT_EQ(reinterpret_cast<FARPROC>(kernel.addresses[0].u1.Function), kernel32_function("GetTickCount"));
}

TEST(DelayImportBinding, ALibraryWithNothingImportedIsNotLoaded) {
    ASSERT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr); // a library this program does not use
    DelayImport& unused = prepare(imports[2], "msimg32.dll", {});
    const ImgDelayDescr* descriptors[] = {&unused.descriptor, nullptr};
    EXPECT_EQ(bind_delay_imports(descriptors), 0u);
    EXPECT_EQ(unused.module, nullptr);
    EXPECT_EQ(GetModuleHandleW(L"msimg32.dll"), nullptr);
}

} // namespace
} // namespace orlu
