#include "platform/stdio_win.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace orlu {

void set_binary_stdio() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace orlu
