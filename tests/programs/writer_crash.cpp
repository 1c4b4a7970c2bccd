// The crash test of the file writers under Wine, where the move is MoveFileExW:
//   writer_crash run KILLS FOLDER    for settings.txt, a data file and a Claude Code
//                                    settings.json in FOLDER: KILLS times, start a writer,
//                                    end it at a random moment with TerminateProcess, and
//                                    check that the file is the old or the new version byte
//                                    for byte; prints one line per file and "torn=N"
//   writer_crash write KIND PATH     the writer: rewrites PATH with versions 1, 0, 1, …
// Exits 0 when no file was torn.
#include <windows.h>

#include <cstdio>
#include <random>
#include <string>

#include "../support/crash_writes.h"

namespace {

using namespace orlu;

int write_forever(int kind, const std::wstring& path) {
    for (int version = 1;; version ^= 1) (void)crash_write(static_cast<CrashWrite>(kind), std::filesystem::path(path), version);
}

// A busy Wine can fail a step once in a while (a process start while the last one is still
// being torn down): try again a few times, and say so, before giving up on the run.
template <class Step>
bool retried(Step step, const char* what, CrashWrite kind) {
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (step()) return true;
        std::printf("%s: %s (attempt %d, error %lu)\n", crash_write_file(kind), what, attempt, GetLastError());
        std::fflush(stdout);
        Sleep(200 * attempt);
    }
    return false;
}

int run(int kills, const std::wstring& folder) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::mt19937 random(GetTickCount());
    int torn_total = 0;
    for (CrashWrite kind : CRASH_WRITES) {
        std::filesystem::path path = std::filesystem::path(folder) / crash_write_file(kind);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::filesystem::remove(backup_path(path), ignored);
        if (!retried([&] { return crash_write(kind, path, 0); }, "the first version could not be written", kind))
            return 2;
        const std::string versions[] = {crash_expected(kind, 0), crash_expected(kind, 1)};
        int torn = 0, old_file = 0, new_file = 0, mid_write = 0;
        for (int round = 0; round < kills; ++round) {
            std::wstring command = L"\"" + std::wstring(self) + L"\" write " + std::to_wstring(static_cast<int>(kind)) +
                                   L" \"" + path.wstring() + L"\"";
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION process{};
            auto start = [&] {
                return CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                      &process) != FALSE;
            };
            if (!retried(start, "no writer started", kind)) return 2;
            // The writer's start-up takes a while under Wine; kill it somewhere in its writes.
            Sleep(std::uniform_int_distribution<DWORD>(30, 90)(random));
            // A writer killed while Wine is still starting it can miss the first kill.
            bool ended = false;
            for (int attempt = 0; attempt < 6 && !ended; ++attempt) {
                TerminateProcess(process.hProcess, 9);
                ended = WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
            }
            if (!ended) {
                std::printf("a killed writer did not end\n");
                return 2;
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            std::string now = read_file_bytes(path).value_or("<missing>");
            if (now == versions[0]) ++old_file;
            else if (now == versions[1]) ++new_file;
            else ++torn;
            // A killed writer's temporary file may stay open in Wine's server for a moment
            // after the process is gone: one that cannot be removed yet is left for a later
            // round, never an exception that ends the run.
            std::error_code error;
            for (auto entry = std::filesystem::directory_iterator(folder, error);
                 !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
                if (entry->path().filename().wstring().find(L".tmp") != std::wstring::npos &&
                    std::filesystem::remove(entry->path(), ignored))
                    ++mid_write;
        }
        std::printf("%s kills=%d old=%d new=%d torn=%d mid_write=%d\n", crash_write_file(kind), kills, old_file,
                    new_file, torn, mid_write);
        torn_total += torn;
    }
    std::printf("torn=%d\n", torn_total);
    return torn_total == 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wstring(argv[1]) == L"write") return write_forever(std::stoi(argv[2]), argv[3]);
    if (argc == 4 && std::wstring(argv[1]) == L"run") {
        std::setvbuf(stdout, nullptr, _IONBF, 0); // every line reaches the log, even if the run dies
        return run(std::stoi(argv[2]), argv[3]);
    }
    return 2;
}
