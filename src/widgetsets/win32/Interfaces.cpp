// Start-up of the Win32 widget set. Nothing here needs windows.h: the widget
// set's own sources keep the native headers to themselves.
#include "components/Interfaces.h"

#include <memory>

#include "Win32WidgetSet.h"
#include "components/Forms.h"

void InitializeWidgetSet(int& argc, char** argv) {
  SetWidgetSet(std::make_unique<TWin32WidgetSet>(argc, argv));
  CreateApplicationObjects();
}
