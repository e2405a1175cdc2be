#include "WidgetSet.h"

#include <stdexcept>

namespace {
std::unique_ptr<TWidgetSet>& Installed() {
  static std::unique_ptr<TWidgetSet> widgetSet;
  return widgetSet;
}
}  // namespace

TWidgetSet& WidgetSet() {
  if (!Installed()) throw std::logic_error("no widget set is installed");
  return *Installed();
}

void SetWidgetSet(std::unique_ptr<TWidgetSet> widgetSet) { Installed() = std::move(widgetSet); }

bool HasWidgetSet() { return Installed() != nullptr; }
