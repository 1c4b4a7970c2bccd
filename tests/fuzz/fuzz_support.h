#pragma once
// Shared by the fuzz targets: the input as text, split into parts, and a data folder of
// the fuzzer's own for readers that take their input from a file.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace orlu::fuzz {

inline std::string_view text_of(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The input cut at a separator line ("\n--\n"), as many parts as `count` (the last takes
// the rest); missing parts are empty.
inline std::vector<std::string_view> parts(std::string_view text, size_t count) {
    std::vector<std::string_view> out;
    constexpr std::string_view SEPARATOR = "\n--\n";
    while (out.size() + 1 < count) {
        size_t cut = text.find(SEPARATOR);
        if (cut == std::string_view::npos) break;
        out.push_back(text.substr(0, cut));
        text.remove_prefix(cut + SEPARATOR.size());
    }
    out.push_back(text);
    while (out.size() < count) out.emplace_back();
    return out;
}

// A folder of this process's own, named in APPDATA so that the data files live there; in
// memory where the system offers it (the writers flush every file to disk, which would make
// a disk folder the whole cost of a run). The next run removes the folders of ended ones.
inline const std::filesystem::path& data_folder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        // libFuzzer ends without running exit handlers: the folders of runs that ended go now.
        for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
            std::string name = entry.path().filename().string();
            if (!name.starts_with("orlu-fuzz-")) continue;
            long pid = std::strtol(name.c_str() + 10, nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), error);
        }
        auto path = base / ("orlu-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "Orlu");
        ::setenv("APPDATA", path.c_str(), 1);
        return path;
    }();
    return folder;
}

// Stops the run as a finding when a property does not hold.
inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

} // namespace orlu::fuzz
