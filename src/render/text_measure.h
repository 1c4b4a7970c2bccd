#pragma once
// Painters and layouts take text widths through this interface: DirectWrite measures on
// Windows, and tests give a fake, so that geometry is tested without a window.
#include <string_view>

#include "render/text_styles.h"

namespace orlu {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The width of a single line in island units, trailing white space included; 0 when
    // the text cannot be measured.
    virtual float text_width(std::string_view text, TextStyle style) const = 0;
};

} // namespace orlu
