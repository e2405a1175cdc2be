// Start-up of the platform layer. Each widget set implements
// CreatePlatformWidgetSet (Qt 6 on Linux, Win32 on Windows): it makes its own
// TWidgetSet, which the program hands to StartApplication (Forms.h).
#pragma once

#include <memory>

#include "WidgetSet.h"

std::unique_ptr<TWidgetSet> CreatePlatformWidgetSet(int& argc, char** argv);
