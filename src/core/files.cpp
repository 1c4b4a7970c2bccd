#include "core/files.h"

#include "core/text.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace orlu {

std::filesystem::path path_from_utf8(std::string_view utf8) {
    std::u8string bytes(utf8.begin(), utf8.end());
    return std::filesystem::path(bytes);
}

std::string path_to_utf8(const std::filesystem::path& path) {
    std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return contents;
}

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::nullopt;
    return sanitize_utf8(*bytes);
}

bool write_file_atomic(const std::filesystem::path& link_or_path, std::string_view contents) {
    std::error_code error;
    // The temporary file goes beside the final file, so that the move replaces it and not
    // the link that leads to it.
    auto path = final_file_path(link_or_path);
    if (is_read_only_file(path)) return false;
    auto folder = path.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);

    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    auto temporary = path;
    temporary += ".tmp" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    if (!replace_file(temporary, path)) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool append_to_file(const std::filesystem::path& path, std::string_view contents) {
    std::error_code error;
    auto folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, error))
        std::filesystem::create_directories(folder, error);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return false;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return static_cast<bool>(out.flush());
}

} // namespace orlu
