// The main window built from an arbitrary layout resource, the way start-up
// builds it (read the stream, create every component, decode every picture,
// scale, run the creation handler), once without and once with layout
// scaling; then it draws a little and is destroyed. A damaged layout must end
// in the error box, never in a crash, a leak or an image left behind.
#include <cstddef>
#include <cstdint>

#include "NullWidgetSet.h"
#include "Unit1.h"
#include "components/Keys.h"

namespace {

// The application objects stay for the whole run: libFuzzer ends the process
// itself, so nothing is torn down behind the last input.
TNullWidgetSet& Ws() {
  static TNullWidgetSet* ws = nullptr;
  // The Screen, and the Application that reports errors.
  static const TRunningApplication* running = [] {
    auto owned = std::make_unique<TNullWidgetSet>();
    ws = owned.get();
    return new TRunningApplication(std::move(owned));
  }();
  (void)running;
  return *ws;
}

void BuildOnce(int measuredTextHeight) {
  TNullWidgetSet& ws = Ws();
  ws.MeasuredTextHeight = measuredTextHeight;
  const int errorsBefore = ws.ErrorBoxes;
  {
    // An application of its own, as the program has one: it owns the form it
    // creates, built or not, and frees it when it goes.
    TApplication app;
    TZorvantaWindow* window = nullptr;
    app.CreateForm(window);
    if (ws.ErrorBoxes == errorsBefore) {
      FuzzCheck(window != nullptr && app.MainForm() == window, "a window built without error is the main form");
      // Built: the creation handler has run; draw a few segments, show a
      // tutorial picture and copy the window.
      std::uint16_t keys[] = {KeyCode(TVirtualKey::Right), KeyCode(TVirtualKey::Down), KeyCode(TVirtualKey::Left),
                              KeyCode(TVirtualKey::Up)};
      for (std::uint16_t& key : keys) window->FormKeyDown(window, key, 0);
      window->Demo11Click(window);
      window->FormKeyDown(window, keys[0], 0);
      window->Copy1Click(window);
    } else {
      FuzzCheck(app.Terminated() && app.ExitCode() == 1, "a failed start-up ends with exit code 1");
    }
  }
  FuzzCheck(ws.LiveImages == 0, "the application's end frees every image");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Ws().Layout = std::span<const std::uint8_t>(data, size);
  BuildOnce(13);  // the design's text height: no scaling
  BuildOnce(16);  // larger fonts: every control is scaled
  return 0;
}
