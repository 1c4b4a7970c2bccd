// with_env NAME=VALUE... -- program [args...]
// Runs a program with the given environment variables set, passing on the standard
// streams, and exits with its exit code. Under Wine a process started from Linux takes
// APPDATA and USERPROFILE from the prefix; a child of a Windows process inherits them.
#include <windows.h>

#include <string>

namespace {

std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int i = 1;
    for (; i < argc && std::wstring(argv[i]) != L"--"; ++i) {
        std::wstring assignment = argv[i];
        size_t equals = assignment.find(L'=');
        if (equals == std::wstring::npos) return 120;
        std::wstring value = assignment.substr(equals + 1);
        SetEnvironmentVariableW(assignment.substr(0, equals).c_str(),
                                value.empty() ? nullptr : value.c_str());
    }
    if (++i >= argc) return 121;
    std::wstring command_line;
    for (int k = i; k < argc; ++k)
        command_line += (k > i ? L" " : L"") + quoted(argv[k]);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return 122;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 123;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
