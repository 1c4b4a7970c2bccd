#include "agents/status_command_win.h"

#include "platform/win_strings.h"

#include <windows.h>

#include <thread>

namespace orlu {
namespace {

struct Handle {
    HANDLE value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) : value(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    void close() {
        if (value) CloseHandle(value);
        value = nullptr;
    }
};

// A pipe whose child end is inheritable and whose own end is not.
bool make_pipe(Handle& read_end, Handle& write_end, bool child_reads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reader, &writer, &inherit, 0)) return false;
    read_end.value = reader;
    write_end.value = writer;
    return SetHandleInformation(child_reads ? writer : reader, HANDLE_FLAG_INHERIT, 0) != 0;
}

void feed(HANDLE pipe, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 16));
        DWORD written = 0;
        if (!WriteFile(pipe, bytes.data(), chunk, &written, nullptr)) return; // the command stopped reading
        bytes.remove_prefix(written);
    }
}

} // namespace

std::wstring cmd_command() {
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\System32\\cmd.exe";
    return std::wstring(folder, length) + L"\\cmd.exe";
}

std::optional<std::string> run_status_command(std::string_view command, std::string_view input, unsigned limit_ms) {
    ULONGLONG deadline = GetTickCount64() + limit_ms;
    Handle stdin_read, stdin_write, stdout_read, stdout_write;
    if (!make_pipe(stdin_read, stdin_write, true) || !make_pipe(stdout_read, stdout_write, false))
        return std::nullopt;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    Handle null_device(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   OPEN_EXISTING, 0, nullptr));
    // Closing the job's last handle ends every process in it, whatever happens below.
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.value) return std::nullopt;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.value, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    std::wstring program = cmd_command();
    // /S: cmd strips the outer quotes and runs the rest exactly as stored.
    std::wstring command_line = L"cmd /D /S /C \"" + to_wide(command) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stdin_read.value;
    startup.hStdOutput = stdout_write.value;
    startup.hStdError = null_device.value;
    PROCESS_INFORMATION process{};
    // Suspended until it is in the job, so that nothing it starts escapes the job.
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &process))
        return std::nullopt;
    Handle process_handle(process.hProcess);
    Handle thread_handle(process.hThread);
    // Where jobs cannot nest, the command runs outside one and only it is ended at the limit.
    bool in_job = AssignProcessToJobObject(job.value, process_handle.value) != 0;
    ResumeThread(thread_handle.value);
    // Our copies of the child's ends go, so that end of input and end of output arrive.
    stdin_read.close();
    stdout_write.close();
    null_device.close();

    std::thread feeder([&] {
        feed(stdin_write.value, input);
        stdin_write.close();
    });
    std::string output;
    Handle reader_done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread reader([&] {
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(stdout_read.value, buffer, sizeof buffer, &got, nullptr) && got > 0)
            if (output.size() < STATUS_OUTPUT_LIMIT)
                output.append(buffer, std::min<size_t>(got, STATUS_OUTPUT_LIMIT - output.size()));
        SetEvent(reader_done.value);
    });
    auto remaining = [deadline] {
        ULONGLONG now = GetTickCount64();
        return now >= deadline ? DWORD{0} : static_cast<DWORD>(deadline - now);
    };
    // Done when the output has ended and the command has exited, both within the limit.
    bool finished = WaitForSingleObject(reader_done.value, remaining()) == WAIT_OBJECT_0 &&
                    WaitForSingleObject(process_handle.value, remaining()) == WAIT_OBJECT_0;
    if (!finished) {
        // Ending the job closes the pipes' far ends, which ends both threads.
        if (in_job)
            TerminateJobObject(job.value, 1);
        else
            TerminateProcess(process_handle.value, 1);
        WaitForSingleObject(process_handle.value, 2000);
    }
    reader.join();
    feeder.join();
    if (!finished) return std::nullopt;
    return output;
}

} // namespace orlu
