// The drawing toy's start-up: the platform layer, then the main window from
// its layout resource, then the message loop. The application objects and the
// widget set go when `application` does, before main returns.
#include "Unit1.h"
#include "components/Interfaces.h"
#include "components/SysUtils.h"

int main(int argc, char* argv[]) {
  try {
    const auto application = StartApplication(CreatePlatformWidgetSet(argc, argv));
    Application->Initialize();
    Application->CreateForm(ZorvantaWindow);
    Application->Run();
    return Application->ExitCode();
  } catch (const std::exception& e) {
    // What fails before there is an application (or after it): no error box.
    WriteErrorLine("Zorvanta", e);
    return 1;
  }
}
