// The floor of a hook child that talks to an island: a Windows program that only looks
// for the island's window, which loads user32 and connects to the window station as
// every child that sends an event must.
#include <windows.h>

int wmain() {
    return FindWindowW(L"OrluNotchWindow", nullptr) ? 0 : 1;
}
