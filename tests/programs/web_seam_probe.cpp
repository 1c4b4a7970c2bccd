// web_seam_probe rates|translate
// Makes the Ask page's request as orlu.exe makes it (the service's real base through the
// ORLU_WEB_BASE seam) and prints "url=" and the address. A loopback address is then fetched
// with the program's own web client and "json=" and the compact answer, or "failed",
// printed; an address off this machine is never fetched, so the tests stay offline.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "core/web.h"
#include "core/web_services.h"
#include "platform/web_client_win.h"
#include "tools/quick_web.h"

int wmain(int argc, wchar_t** argv) {
    using namespace orlu;
    _setmode(_fileno(stdout), _O_BINARY);
    std::wstring which = argc > 1 ? argv[1] : L"rates";
    std::string url = which == L"translate" ? translation_url(TRANSLATION_BASE, "good morning", true)
                                            : rates_url(EXCHANGE_RATES_BASE);
    std::printf("url=%s\n", url.c_str());
    if (url.rfind("http://", 0) != 0) return 0;
    // The client make_web_client() gives the program's workers on Windows.
    auto client = make_winhttp_client();
    std::optional<Json> answer = client ? fetch_json(*client.value(), url) : std::nullopt;
    if (answer)
        std::printf("json=%s\n", answer->dump().c_str());
    else
        std::printf("failed\n");
    return 0;
}
