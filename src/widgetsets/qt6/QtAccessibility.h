// What assistive technology (AT-SPI on Linux) is told of the program: each form
// window is a frame named by its caption, holding the controls its form
// describes (pictures and buttons) and, while it is open, the command menu,
// whose lines are menu items named by their captions with their shortcuts.
// Qt builds these descriptions only while an assistive technology listens.
#pragma once

// Registers the descriptions with Qt; once the application object exists.
void InstallAccessibility();
