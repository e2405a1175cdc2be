// Input sent to a form's native window the way the platform delivers it, so
// the widget set's own translation runs too.
#pragma once

#include <cstdint>
#include <string>

#include "components/Forms.h"
#include "components/Keys.h"

void SendKeyDown(TForm& form, TVirtualKey key, TShiftState shift = 0);
void SendMouseDown(TForm& form, TMouseButton button, TPoint client, bool doubleClick = false);
void SendMouseUp(TForm& form, TMouseButton button, TPoint client);
void SendMouseMove(TForm& form, TPoint client);
// The window system's late answer to a move: it reports the window at
// `screen`, as the platform reports a move of its own, outside any move call.
void SendWindowSystemMove(TForm& form, TPoint screen);
// Why this platform's widget set cannot yet keep such late answers from the
// form (empty when it can).
std::string LateMoveAnswersLimit();
// Dispatches what is pending, painting included.
void Pump();
// Why this platform cannot nest message handling as deep as the program may
// (empty when it can).
std::string MessageNestingLimit();
