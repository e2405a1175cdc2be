// Start-up of the web widget set: the page (site/page.js) is ready before the
// program's main runs.
#include "components/Interfaces.h"

#include "WebWidgetSet.h"

std::unique_ptr<TWidgetSet> CreatePlatformWidgetSet(int& argc, char** argv) {
  return std::make_unique<TWebWidgetSet>(argc, argv);
}
