// Start-up of the Qt widget set. Nothing here needs Qt's headers: the widget
// set's own sources keep them to themselves.
#include "components/Interfaces.h"

#include "QtWidgetSet.h"

std::unique_ptr<TWidgetSet> CreatePlatformWidgetSet(int& argc, char** argv) {
  return std::make_unique<TQtWidgetSet>(argc, argv);
}
