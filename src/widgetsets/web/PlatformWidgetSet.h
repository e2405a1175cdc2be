// The widget set this build uses, for code that names it (tests).
#pragma once

#include "WebWidgetSet.h"

using TPlatformWidgetSet = TWebWidgetSet;
