// The main window built from an arbitrary layout resource, the way start-up
// builds it (read the stream, create every component, decode every picture,
// scale, check, run the creation handler), once without and once with layout
// scaling; then its handlers run as the user would run them, and it is
// destroyed. A damaged layout must end in the error box, never in a crash, a
// leak, an image larger than a picture may be or an image left behind.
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

// Every handler a user reaches, through the events that reach it, so that a
// failure in one ends in the error box as it does in the program: keys (the
// arrows, F1 for Help), then the menu's Clear, both tutorials with a line on
// each, and Copy. The clock runs fast, so each shake is 51 readings.
void WorkTheWindow(TApplication& app, TZorvantaWindow& window) {
  TWindowSink& sink = TNullWidgetSet::SinkOf(window.Handle());
  for (TVirtualKey key : {TVirtualKey::Right, TVirtualKey::Down, TVirtualKey::Left, TVirtualKey::Up})
    sink.KeyDown(key, 0);
  sink.KeyDown(TVirtualKey::F1, 0);
  for (TMenuItem* item : {window.Clear1, window.Demo11, window.Demo21}) {
    app.MenuCommand(item->Command());
    sink.KeyDown(TVirtualKey::Right, 0);
  }
  app.MenuCommand(window.Copy1->Command());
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
    // Built, whatever the creation handler showed: start-up shows an error
    // in FormCreate and goes on.
    if (app.MainForm() != nullptr) {
      FuzzCheck(app.MainForm() == window && !app.Terminated(), "a built window is the main form");
      WorkTheWindow(app, *window);
    } else {
      FuzzCheck(ws.ErrorBoxes > errorsBefore, "a failed start-up shows why");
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
