#include "render/banner.h"

#include "core/text.h"

namespace orlu {

BannerTexts banner_texts(const MirroredNotification& banner, bool show_message_text, UiLanguage language) {
    bool persian = language == UiLanguage::Persian;
    BannerTexts texts;
    texts.initial = std::string(utf8_prefix_chars(banner.app_name, 1));
    texts.app_name = banner.app_name;
    texts.time_label = persian ? "\u0627\u0644\u0627\u0646" : "now";
    texts.title = banner.title;
    if (banner.body.empty()) return texts; // nothing to show or to stand in for
    if (show_message_text || banner.own) texts.message = replace_all(banner.body, "\n", " ");
    else texts.message = persian ? "\u067E\u06CC\u0627\u0645 \u062C\u062F\u06CC\u062F" : "New message";
    return texts;
}

} // namespace orlu
