#include "core/files.h"

#include <windows.h>

namespace orlu {

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Opening the file follows every link; the handle then knows the final path. Asked of every
// existing file, not only of one that shows a reparse point: under Wine a Unix symbolic link
// shows none, yet the handle's path is the file it leads to.
std::filesystem::path final_file_path(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(file);
    if (length == 0 || length >= buffer.size()) return path;
    buffer.resize(length);
    // A path too long for the plain form keeps its "\\?\" prefix.
    if (buffer.starts_with(L"\\\\?\\UNC\\") && buffer.size() - 6 < MAX_PATH) buffer = L"\\\\" + buffer.substr(8);
    else if (buffer.starts_with(L"\\\\?\\") && buffer.size() - 4 < MAX_PATH) buffer.erase(0, 4);
    return buffer;
}

bool is_read_only_file(const std::filesystem::path& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

} // namespace orlu
