// Start-up on the widget set without a display, from the real layout or a
// changed copy of it: what the unit tests of whole start-ups share.
#pragma once

#include <memory>

#include "NullWidgetSet.h"
#include "components/FormStream.h"
#include "components/Forms.h"
#include "program/Unit1.h"
#include "support/RealLayout.h"

// Start-up with the layout as its resource: the application, its widget set
// and the window it made (null when creation failed before binding it).
struct TStartedWith {
  explicit TStartedWith(const TFormObject& layout)
      : stream(WriteFormStream(layout)), application(StartApplication(NullWidgetSetReading(stream, ws))) {
    Application->CreateForm(window);
  }
  const TBytes stream;  // the widget set's resource is a view of it
  TNullWidgetSet* ws = nullptr;
  TRunningApplication application;
  TZorvantaWindow* window = nullptr;

 private:
  static std::unique_ptr<TNullWidgetSet> NullWidgetSetReading(const TBytes& stream, TNullWidgetSet*& ws) {
    auto owned = std::make_unique<TNullWidgetSet>();
    owned->Layout = stream;
    ws = owned.get();
    return owned;
  }
};

