/*
 * Forwards each call to the installed widget set; without one, WidgetSet() throws
 * std::logic_error.
 */
#include "SystemCalls.h"

void ReleaseCapture() { WidgetSet().ReleaseMouseCapture(); }

bool MoveWindow(TWindowHandle window, int x, int y, int width, int height, bool repaint) {
  WidgetSet().MoveFormWindow(window, Bounds(x, y, width, height), repaint);
  return true;
}

std::uint32_t GetTickCount() { return WidgetSet().TickCount(); }
