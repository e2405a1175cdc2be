/*
 * Holds the installed widget set without owning it, and sorts late move reports from current ones.
 */
#include "WidgetSet.h"

#include <algorithm>
#include <stdexcept>

namespace {
TWidgetSet* installed = nullptr;
}  // namespace

TWidgetSet& WidgetSet() {
  if (!installed) throw std::logic_error("no widget set is installed");
  return *installed;
}

void InstallWidgetSet(TWidgetSet* widgetSet) { installed = widgetSet; }

void TMoveRequests::Requested(TPoint position) {
  if (recent_.size() == kRemembered) recent_.pop_front();
  recent_.push_back(position);
}

bool TMoveRequests::IsCurrent(TPoint reported) {
  // The latest is tested first: after requests A, B, A, a report of A is current.
  return IsLatest(reported) || std::find(recent_.begin(), recent_.end(), reported) == recent_.end();
}
