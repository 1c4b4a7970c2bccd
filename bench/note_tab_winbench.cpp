// Times the Shelf page's Note tab with a long note (40,000 characters in lines of about 180),
// at rest and while typed into (its end shown, the caret blinking), drawn into
// a DC render target as the island's frames draw it; one more character typed per frame in
// the typing case, so that nothing of the note's layout can be kept from the frame before.
// Run under Wine: build/windows/programs/note_tab_winbench.exe [frames]; NOTE_SIZE (characters)
// sets another length of note.
#include <windows.h>

#include <cstdio>
#include <string>

#include "island/page_bodies.h"
#include "winbench.h"

using namespace orlu;
using namespace orlu::bench;

namespace {

template <typename Step>
double time_bodies(ID2D1DCRenderTarget* target, HDC dc, int width, int height, int count, Step step) {
    return milliseconds_per_frame(count, [&](int i) {
        RECT bound{0, 0, width, height};
        target->BindDC(dc, &bound);
        target->BeginDraw();
        target->Clear(D2D1::ColorF(0, 0, 0, 1));
        step(i);
        return SUCCEEDED(target->EndDraw());
    });
}

std::string long_note(size_t characters) {
    static const char* const WORDS[] = {"plan", "the", "release", "notes", "and", "call", "home", "about", "dinner"};
    std::string note;
    for (size_t i = 0; note.size() < characters; ++i) {
        note += WORDS[i % 9];
        note += i % 37 == 36 ? '\n' : ' ';
    }
    note.resize(characters);
    return note;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int count = frame_count(argc, argv, 60);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    load_asset_fonts();

    const float scale = 1.25f;
    SurfaceDc dc = create_surface_dc(scale);
    auto renderer = create_dc_renderer(scale, D2D1_TEXT_ANTIALIAS_MODE_DEFAULT);
    if (!renderer) return 1;
    DrawContext ctx;
    ctx.res = &renderer->res;
    ctx.target = renderer->target.get();
    ctx.scale = scale;

    auto app = std::make_unique<App>();
    app->started_at = MonoClock::now();
    app->tools.shelf_tab = ShelfTab::Note;
    app->tools.note = long_note(40000);
    if (const wchar_t* size = _wgetenv(L"NOTE_SIZE")) app->tools.note = long_note(std::wcstoul(size, nullptr, 10));
    PageBodyFrame frame{UiLanguage::English, 0, 1};
    auto paint = [&](int) {
        clear_page_areas(*app);
        paint_shelf_page(ctx, *app, frame);
    };

    double resting_ms = time_bodies(renderer->target.get(), dc.memory, dc.width, dc.height, count, paint);
    app->typing_note = true;
    double typing_ms = time_bodies(renderer->target.get(), dc.memory, dc.width, dc.height, count, [&](int i) {
        app->tools.note += static_cast<char>('a' + i % 26);
        paint(i);
    });
    double caret_ms = time_bodies(renderer->target.get(), dc.memory, dc.width, dc.height, count, paint);
    std::printf("note tab, 40,000-character note at rest: %.3f ms\n", resting_ms);
    std::printf("note tab, 40,000-character note, a character typed each frame: %.3f ms\n", typing_ms);
    std::printf("note tab, 40,000-character note typed into, only the caret changing: %.3f ms\n", caret_ms);
    return resting_ms < 0 || typing_ms < 0 || caret_ms < 0;
}
