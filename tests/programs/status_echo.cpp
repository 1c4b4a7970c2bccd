// status_echo [PRELUDE_BYTES]
// A status-line command for the end-to-end tests that writes PRELUDE_BYTES bytes of "."
// before it reads anything (a peer that would deadlock one that first writes all of its
// input), then reads its whole standard input and prints "stdin <bytes> <first three
// bytes in hex>" and a line feed.
// status_echo hang          never reads, never prints, never ends
// status_echo flood BYTES   prints BYTES bytes of "x" without reading, then ends
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc > 1 && std::wstring(argv[1]) == L"hang") Sleep(INFINITE);
    if (argc > 2 && std::wstring(argv[1]) == L"flood") {
        size_t left = std::wcstoull(argv[2], nullptr, 10);
        std::string chunk(65536, 'x');
        DWORD written = 0;
        while (left > 0) {
            DWORD part = static_cast<DWORD>(std::min<size_t>(left, chunk.size()));
            if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), chunk.data(), part, &written, nullptr)) return 1;
            left -= part;
        }
        return 0;
    }
    size_t prelude = argc > 1 ? std::wcstoul(argv[1], nullptr, 10) : 0;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string dots(prelude, '.');
    DWORD written = 0;
    if (!dots.empty()) WriteFile(out, dots.data(), static_cast<DWORD>(dots.size()), &written, nullptr);
    std::string input;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0)
        input.append(buffer, got);
    char line[128];
    int length = std::snprintf(line, sizeof line, "stdin %zu ", input.size());
    for (size_t i = 0; i < 3 && i < input.size(); ++i)
        length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "%02X",
                                static_cast<unsigned char>(input[i]));
    line[length++] = '\n';
    WriteFile(out, line, static_cast<DWORD>(length), &written, nullptr);
    return 0;
}
