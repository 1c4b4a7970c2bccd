#pragma once
// The notification banner's texts: the app's initial for its icon square, the app name,
// the "now" label, the title and the message line (the body, or "New message" when the
// user hides message texts; the island's own notices always show theirs).
// Pure; any thread.
#include <string>

#include "core/i18n.h"
#include "feeds/notif.h"

namespace orlu {

struct BannerTexts {
    std::string initial; // the app name's first character, as it stands (the painter upper-cases it)
    std::string app_name;
    std::string time_label;
    std::string title;
    std::string message; // empty draws nothing
};

BannerTexts banner_texts(const MirroredNotification& banner, bool show_message_text, UiLanguage language);

} // namespace orlu
