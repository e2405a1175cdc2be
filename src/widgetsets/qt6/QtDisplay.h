// The display the Qt widget set runs on: judged before Qt meets it.
#pragma once

// Makes sure the program reaches a display it can use, before Qt is started.
// The program runs on X11 (XWayland in a Wayland session), since it places
// its own window; a display the X library cannot use ends the program with
// one line saying why, exit 1. Afterwards a lost display ends it the same way,
// and a write to a display that has just gone fails instead of raising SIGPIPE.
void PrepareDisplay();
