// Qt key events in the virtual-key vocabulary of the components.
#pragma once

#include <Qt>
#include <cstdint>

#include "components/Keys.h"
#include "components/Types.h"

// The virtual key of a Qt key, or None for a key without one.
TVirtualKey VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
