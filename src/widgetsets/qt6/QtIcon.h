// The program's icon on its windows.
#pragma once

class QWidget;

// Gives a window the program's icon at every size, as _NET_WM_ICON: now, or
// once the frame being painted has gone to the display. MAINICON holds the
// property's words as they are, so they go to the display from the program's
// own image: no decoder, no pixmaps, nothing kept.
void GiveWindowTheIcon(QWidget& window);
void GiveWindowTheIconAfterThisFrame(QWidget& window);
