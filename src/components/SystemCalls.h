// The few platform calls the program makes directly, named as the platform
// names them. They go through the widget set.
#pragma once

#include <cstdint>

#include "WidgetSet.h"

void ReleaseCapture();
// Moves and sizes a top-level window, in screen coordinates.
bool MoveWindow(TWindowHandle window, int x, int y, int width, int height, bool repaint);
// Milliseconds since the system started; unsigned, wraps after 2^32.
std::uint32_t GetTickCount();
