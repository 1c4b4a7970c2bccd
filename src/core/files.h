#pragma once
// Files as this program reads and writes them: whole-file rewrites are atomic (a temporary
// file in the same folder moved over the old one), reads decode invalid UTF-8 leniently.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orlu {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& path);

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);
// The file's text with invalid UTF-8 replaced by U+FFFD, or nothing when it cannot be read.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Writes the whole file through a temporary file in the same folder and moves it over the
// old one, so that a reader never sees half a file and a crash never leaves an empty one.
// A symbolic link is followed: the file it names is replaced and the link stays. A file
// the user made read-only is not replaced. Creates the folder when it is missing. On
// failure the old file is left as it was.
bool write_file_atomic(const std::filesystem::path& path, std::string_view contents);

// Appends to the file, creating it when missing.
bool append_to_file(const std::filesystem::path& path, std::string_view contents);

// Moves `from` over `to`, replacing it, with the data written through (per platform).
bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// The path of the file that `path` ends at once symbolic links are followed; the path
// itself when it names no link (or does not exist). Per platform.
std::filesystem::path final_file_path(const std::filesystem::path& path);

// Whether the file exists and carries the read-only attribute (Windows) or no write
// permission for its owner (POSIX). Per platform.
bool is_read_only_file(const std::filesystem::path& path);

} // namespace orlu
