// Qt key events in the virtual-key vocabulary of the components.
#pragma once

#include <Qt>
#include <cstdint>

#include "components/Types.h"

// The virtual-key code of a Qt key, or 0 for a key without one.
std::uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
