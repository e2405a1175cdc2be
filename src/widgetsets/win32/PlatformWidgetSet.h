// The widget set this build uses, for code that names it (tests).
#pragma once

#include "Win32WidgetSet.h"

using TPlatformWidgetSet = TWin32WidgetSet;
