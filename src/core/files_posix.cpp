#include "core/files.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orlu {

bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    int fd = ::open(from.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace orlu
