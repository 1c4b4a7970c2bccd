// The entry point of orlu.exe: picks a child mode from the arguments or starts the island.
#include <windows.h>

int wmain(int, wchar_t**) { return 0; }
