// The screen-text capture on the island: Ctrl+Alt+O opens the overlay (when the "ocr"
// setting is on), and the worker's outcome comes back as a clipboard copy and a notice.
// UI thread only. Both entry points borrow the App themselves.
#include "core/jalali.h"
#include "core/log.h"
#include "island/app.h"
#include "island/island_actions.h"
#include "island/island_services.h"
#include "island/island_window.h"
#include "island/notices_win.h"
#include "island/tools_win.h"
#include "platform/clipboard_win.h"
#include "tools/ocr_win.h"

namespace orlu {

void start_ocr_capture() {
    std::optional<OcrCaptureRequest> request;
    with_app([&](App& app) {
        if (!app.settings.ocr) return;
        leave_ask_input(app, GiveBackFocus::No);
        finish_note_editing(app, HandBack::No);
        if (island_open(app)) collapse_island(app); // with the closing sound
        request = OcrCaptureRequest{app.hwnd, app.ocr_result, app.settings.lang};
    });
    if (!request) return;
    write_event_log("ocr capture");
    // The capture runs with the App free, so that the island's own messages meanwhile (the
    // whole frame it draws when the overlay gives it its place back) are served.
    open_ocr_overlay(*request);
}

void on_ocr_result_ready() {
    with_app([](App& app) {
        std::optional<OcrResult> result;
        {
            std::lock_guard lock(app.ocr_result->mutex);
            result = std::exchange(app.ocr_result->result, std::nullopt);
        }
        if (!result) return;
        // What was read stays out of the log: only which outcome it was.
        write_event_log(result->kind == OcrResult::Kind::Text ? std::string("ocr text")
                                                              : "ocr " + std::string(result->code()));
        if (island_open(app)) collapse_island(app);
        if (result->kind == OcrResult::Kind::Text) (void)set_clipboard_text(app.hwnd, result->text);
        OcrNotice notice = ocr_notice(*result, app.settings.lang,
                                      app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off);
        post_island_notice(app, std::move(notice.app_name), std::move(notice.title), std::move(notice.body));
    });
}

} // namespace orlu
