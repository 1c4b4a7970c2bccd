/*
 * Creates a folder with a random and counted name under the system's temporary directory and
 * deletes the whole tree on destruction.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <random>
#include <string>

namespace orlu {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    auto name = "orlu-test-" + std::to_string(random()) + "-" + std::to_string(counter++);
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code a failed removal is not thrown out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

} // namespace orlu
