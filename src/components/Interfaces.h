// Start-up of the platform layer. Each widget set implements InitializeWidgetSet:
// it makes its TWidgetSet, installs it, and creates the Screen and Application
// objects, before the program's own start-up code runs.
#pragma once

void InitializeWidgetSet(int& argc, char** argv);
