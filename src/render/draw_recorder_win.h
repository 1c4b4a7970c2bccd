#pragma once
// The frame's draw list, whose units live in render/draw_list/. UI thread only.
#include "render/draw_list/draw_recorder_win.h"
