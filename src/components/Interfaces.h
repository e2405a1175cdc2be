// Start-up of the platform layer. Each widget set (Qt 6, Win32, the web)
// implements CreatePlatformWidgetSet: it makes its own TWidgetSet, which the
// program hands to StartApplication (Forms.h).
#pragma once

#include <memory>

#include "WidgetSet.h"

std::unique_ptr<TWidgetSet> CreatePlatformWidgetSet(int& argc, char** argv);
