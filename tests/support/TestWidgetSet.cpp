/*
 * Sits between the program and the platform's widget set, passing most calls on while it records
 * them, replaces their answers or makes them fail. Tests set the switches and hooks, run the
 * program, and then read the records. As the one widget set is shared by the whole test run, its
 * state lasts from test to test until Reset is called.
 */
#include "TestWidgetSet.h"

#include "components/Messages.h"
#include "components/SysUtils.h"

// The cast is unchecked, so the application must have been started with a TTestWidgetSet, as the
// behaviour tests' main does.
TTestWidgetSet& TTestWidgetSet::Get() { return static_cast<TTestWidgetSet&>(WidgetSet()); }

void TTestWidgetSet::AppInit(TApplicationSink& sink) {
  if (FailAppInit) throw EOutOfResources("Error creating window");
  TPlatformWidgetSet::AppInit(sink);
}

// With the fake clock, time moves only when it is read: after a Reset the first reading is 1, the
// next 2. Now is read again after OnTick, so a hook that takes readings or sets Now changes the
// value returned here.
std::uint32_t TTestWidgetSet::TickCount() {
  if (!FakeClock) return TPlatformWidgetSet::TickCount();
  Now += Step;
  if (OnTick) OnTick(Now);
  return Now;
}

// Records the text without showing a box, which would wait for a user.
void TTestWidgetSet::ShowErrorBox(const std::string& caption, const std::string& text) {
  ErrorBoxes.push_back(caption + ": " + text);
}

void TTestWidgetSet::PostQuitRequest() {
  ++QuitRequests;
  if (PassQuitRequests) TPlatformWidgetSet::PostQuitRequest();
}

std::intptr_t TTestWidgetSet::DefaultWindowProc(TWindowHandle window, std::uint32_t message, std::uintptr_t wparam,
                                                std::intptr_t lparam) {
  if (message == WindowMessage::SysCommand) {
    SystemCommands.push_back(wparam);
    return 0;  // the move loop needs a real pointer; end-to-end tests drive it
  }
  return TPlatformWidgetSet::DefaultWindowProc(window, message, wparam, lparam);
}

TWindowHandle TTestWidgetSet::CreateFormWindow(TWindowSink& sink, const TFormWindowParams& params) {
  // Recorded before the platform creates the window, so the record is already there if creation
  // calls back into the form.
  LastFormWindow = params;
  LastFormSink = &sink;
  return TPlatformWidgetSet::CreateFormWindow(sink, params);
}

TMenuHandle TTestWidgetSet::CreatePopup(const std::vector<TMenuLine>& lines) {
  if (FailCreatePopup) return nullptr;
  LastMenuLines = lines;
  return TPlatformWidgetSet::CreatePopup(lines);
}

// Shows no native menu. The chosen command is posted, not run, so its handler waits until messages
// are pumped; a command of 0 means that nothing was chosen.
void TTestWidgetSet::TrackPopup(TMenuHandle, TPoint screenPoint) {
  Popups.push_back(screenPoint);
  if (ChooseCommand)
    if (int command = ChooseCommand()) PostMenuCommand(command);
}

void TTestWidgetSet::InvalidateArea(TWindowHandle window, const TRect& area) {
  Invalidated.push_back(area);
  TPlatformWidgetSet::InvalidateArea(window, area);
}

void TTestWidgetSet::MoveFormWindow(TWindowHandle window, const TRect& bounds, bool repaint) {
  TPlatformWidgetSet::MoveFormWindow(window, bounds, repaint);
  // Recorded after the platform call, and before OnMove, so the hook already finds this move at
  // the end of Moves.
  Moves.push_back({bounds.Left, bounds.Top});
  if (OnMove) OnMove();
}

void TTestWidgetSet::SetFormWindowPos(TWindowHandle window, const TRect& bounds) {
  TPlatformWidgetSet::SetFormWindowPos(window, bounds);
  Moves.push_back({bounds.Left, bounds.Top});
}

bool TTestWidgetSet::ClipboardOpen() { return !ClipboardBusy && TPlatformWidgetSet::ClipboardOpen(); }

void TTestWidgetSet::ClipboardPutImage(TImageHandle image) {
  // The pixels are copied before the handle is passed on, so the record does not depend on what
  // becomes of the image.
  ClipboardImage = Record(image);
  ++ClipboardPuts;
  TPlatformWidgetSet::ClipboardPutImage(image);
}

TImageHandle TTestWidgetSet::CreateImage(int width, int height, TColor fillRgb) {
  if (FailCreateImage) return nullptr;
  // Counted up by the three creating calls and down by DestroyImage; a simulated failure returns
  // first and leaves the count alone.
  ++LiveImages;
  return TPlatformWidgetSet::CreateImage(width, height, fillRgb);
}

// Does not heed FailCreateImage, so pictures can still be decoded while new surfaces and copies
// fail.
TImageHandle TTestWidgetSet::CreateImageFromDib(const TDib& dib) {
  ++LiveImages;
  return TPlatformWidgetSet::CreateImageFromDib(dib);
}

TImageHandle TTestWidgetSet::CopyImage(TImageHandle source) {
  if (FailCreateImage) return nullptr;
  ++LiveImages;
  return TPlatformWidgetSet::CopyImage(source);
}

void TTestWidgetSet::DestroyImage(TImageHandle image) {
  --LiveImages;
  TPlatformWidgetSet::DestroyImage(image);
}

TSize TTestWidgetSet::MeasureText(const TFontData& font, const std::string& text) {
  TSize size = TPlatformWidgetSet::MeasureText(font, text);
  // Replaces the height but keeps the measured width. TextHeight gives the same faked value, so
  // the two stay in agreement.
  if (MeasuredTextHeight) size.Height = *MeasuredTextHeight;
  return size;
}

int TTestWidgetSet::TextHeight(const TFontData& font) {
  return MeasuredTextHeight ? *MeasuredTextHeight : TPlatformWidgetSet::TextHeight(font);
}

TSize TTestWidgetSet::ScreenSize() { return FakeScreenSize ? *FakeScreenSize : TPlatformWidgetSet::ScreenSize(); }

std::span<const std::uint8_t> TTestWidgetSet::FindResourceData(const std::string& name) {
  // Checked first, so a resource marked as missing stays missing even when the layout is
  // overridden. The override is returned as a view and must stay unchanged while it is being read.
  if (MissingResource && *MissingResource == name) return {};
  if (LayoutOverride && name == "TZORVANTAWINDOW") return *LayoutOverride;
  return TPlatformWidgetSet::FindResourceData(name);
}

TRecordedImage TTestWidgetSet::Record(TImageHandle image) {
  TRecordedImage r;
  const TSize size = ImageSize(image);
  r.Width = size.Width;
  r.Height = size.Height;
  // Widened before multiplying, so that the product is not computed in int.
  r.Pixels.reserve(static_cast<std::size_t>(r.Width) * r.Height);
  for (int y = 0; y < r.Height; ++y)
    for (int x = 0; x < r.Width; ++x) r.Pixels.push_back(ImagePixel(image, x, y));
  return r;
}

void TTestWidgetSet::SetWindowCursor(TWindowHandle window, TCursor cursor) {
  CursorsSet.push_back(cursor);
  TPlatformWidgetSet::SetWindowCursor(window, cursor);
}

TColor TTestWidgetSet::SystemColor(int index) {
  constexpr int kWindowText = 8;
  if (index == kWindowText && WindowTextColor) return *WindowTextColor;
  return TPlatformWidgetSet::SystemColor(index);
}
