#pragma once
// Pictures from the Windows shell (a file's thumbnail, an app's icon) as premultiplied BGRA
// bitmap sources. The calling thread must have COM initialised.
#include <wincodec.h>

#include <optional>
#include <string_view>

#include "core/result.h"
#include "platform/com_ptr.h"

namespace orlu {

std::optional<ComPtr<IWICBitmapSource>> load_shell_image(std::string_view parsing_name, uint32_t size);

Result<void> init_pbgra_converter_mediancut(IWICFormatConverter* converter, IWICBitmapSource* source);
Result<void> init_pbgra_converter(IWICFormatConverter* converter, IWICBitmapSource* source);

// A bitmap of the shell's whose alpha bytes are all zero was made without alpha: it is
// opaque, so its alpha becomes 255. Pixels are 32-bit BGRA, rows of `stride` bytes.
void make_opaque_when_alpha_is_empty(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride);

} // namespace orlu
