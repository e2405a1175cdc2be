// Win32 key and mouse messages in the components' vocabulary. Key codes need
// no translation: the components number their keys as Windows does.
#pragma once

#include <windows.h>

#include "components/Keys.h"
#include "components/Types.h"

// The modifier keys held now.
TShiftState KeyboardShiftState();
// The modifier and button flags a mouse message carries, plus Alt, which it does not.
TShiftState MouseShiftState(WPARAM flags);
