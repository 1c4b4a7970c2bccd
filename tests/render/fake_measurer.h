#pragma once
// A text measurer for layout tests: every character is 6.5 units wide in the large styles
// and 5.5 in the small ones, so widths are easy to work out by hand.
#include "core/text.h"
#include "render/text_measure.h"

namespace orlu {

class FakeMeasurer final : public TextMeasurer {
public:
    float text_width(std::string_view text, TextStyle style) const override {
        float per = style == TextStyle::CompactLeftSmall || style == TextStyle::CompactRightSmall ? 5.5f : 6.5f;
        return per * static_cast<float>(utf8_char_count(text));
    }
};

} // namespace orlu
