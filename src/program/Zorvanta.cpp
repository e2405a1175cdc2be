// The drawing toy's start-up: the platform layer, then the main window from
// its layout resource, then the message loop. The application objects and the
// widget set go when `application` does, before main returns.
#include "Unit1.h"
#include "components/Interfaces.h"

int main(int argc, char* argv[]) {
  const auto application = StartApplication(CreatePlatformWidgetSet(argc, argv));
  Application->Initialize();
  Application->CreateForm(ZorvantaWindow);
  Application->Run();
  return Application->ExitCode();
}
