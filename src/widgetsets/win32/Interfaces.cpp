// Start-up of the Win32 widget set. Nothing here needs windows.h: the widget
// set's own sources keep the native headers to themselves.
#include "components/Interfaces.h"

#include "Win32WidgetSet.h"

std::unique_ptr<TWidgetSet> CreatePlatformWidgetSet(int& argc, char** argv) {
  return std::make_unique<TWin32WidgetSet>(argc, argv);
}
