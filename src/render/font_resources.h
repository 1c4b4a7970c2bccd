#pragma once
// Resource ids of the embedded fonts, in the order they are registered. Shared by the
// resource script (plain #defines, so the resource compiler can read them) and the code.
#define FONT_RESOURCE_POPPINS_REGULAR 201
#define FONT_RESOURCE_POPPINS_MEDIUM 202
#define FONT_RESOURCE_POPPINS_SEMIBOLD 203
#define FONT_RESOURCE_POPPINS_BOLD 204
#define FONT_RESOURCE_VAZIR_LIGHT 205
#define FONT_RESOURCE_VAZIR_MEDIUM 206
#define FONT_RESOURCE_VAZIR_BOLD 207
#define FONT_RESOURCE_COUNT 7
