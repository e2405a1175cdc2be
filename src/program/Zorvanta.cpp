// The drawing toy's start-up: the platform layer, then the main window from
// its layout resource, then the message loop.
#include "Unit1.h"
#include "components/Interfaces.h"

int main(int argc, char* argv[]) {
  InitializeWidgetSet(argc, argv);
  Application->Initialize();
  Application->CreateForm(ZorvantaWindow);
  Application->Run();
  return Application->ExitCode();
}
