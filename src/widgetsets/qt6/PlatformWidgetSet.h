// The widget set this build uses, for code that names it (tests).
#pragma once

#include "QtWidgetSet.h"

using TPlatformWidgetSet = TQtWidgetSet;
