#include "WidgetSet.h"

#include <stdexcept>

namespace {
TWidgetSet* installed = nullptr;
}  // namespace

TWidgetSet& WidgetSet() {
  if (!installed) throw std::logic_error("no widget set is installed");
  return *installed;
}

void InstallWidgetSet(TWidgetSet* widgetSet) { installed = widgetSet; }
