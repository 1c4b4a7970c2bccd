#include "island/page_bodies.h"

namespace orlu {

// Least form until the page is built: the frame, header and strip draw; the body is empty.
void paint_music_page(DrawContext&, App&, const PageBodyFrame&) {}

} // namespace orlu
