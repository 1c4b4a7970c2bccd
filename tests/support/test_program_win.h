#pragma once
// Runs one of the small programs of tests/programs (built next to orlu_tests.exe, in its
// "programs" folder) with its standard output on a pipe. The child inherits this process's
// environment. Windows tests only.
#include <windows.h>

#include <string>
#include <string_view>

namespace orlu {

class TestProgram {
public:
    TestProgram(std::wstring_view name, std::wstring_view arguments) {
        wchar_t self[MAX_PATH]{};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring folder(self);
        folder.resize(folder.find_last_of(L"\\/") + 1);
        std::wstring command = L"\"" + folder + L"programs\\" + std::wstring(name) + L".exe\" " + std::wstring(arguments);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&read_, &write, &inherit, 0)) return;
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = write;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process_) != FALSE;
        CloseHandle(write);
    }
    ~TestProgram() {
        if (started_) {
            if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 9);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        if (read_) CloseHandle(read_);
    }
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    bool started() const { return started_; }
    // Reads until `marker` arrived (or, without one, until the output ends).
    std::string read_until(std::string_view marker = {}) {
        char buffer[512];
        DWORD got = 0;
        while ((marker.empty() || output_.find(marker) == std::string::npos) &&
               ReadFile(read_, buffer, sizeof buffer, &got, nullptr) && got > 0)
            output_.append(buffer, got);
        return output_;
    }
    // Ends a program that would otherwise wait out its own time.
    void end() {
        if (started_) TerminateProcess(process_.hProcess, 0);
    }
    DWORD exit_code() {
        if (!started_) return 999;
        WaitForSingleObject(process_.hProcess, 10000);
        DWORD code = 999;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    HANDLE read_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    std::string output_;
};

} // namespace orlu
