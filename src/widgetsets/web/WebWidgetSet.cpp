#include "WebWidgetSet.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "WebFormWindow.h"
#include "WebGraphics.h"
#include "WebKeys.h"
#include "components/Messages.h"
#include "components/SysUtils.h"

// The page's side (site/page.js). The waits suspend the program (Asyncify)
// until the page has something for it; nothing calls into the program meanwhile.
// Points and sizes are the toy's own pixels, whatever scale the page shows them at.
EM_ASYNC_JS(void, page_wait_for_event, (), { await ZorvantaPage.nextEvent(); });
EM_ASYNC_JS(void, page_yield, (), { await ZorvantaPage.yieldToBrowser(); });
EM_JS(int, page_take_event, (int* fields, char* text, int capacity), {
  const event = ZorvantaPage.takeEvent();
  if (!event) return 0;
  [event.x, event.y, event.button, event.buttons, event.modifiers, event.detail].forEach(
      (value, i) => { HEAP32[(fields >> 2) + i] = value | 0; });
  stringToUTF8(event.text || "", text, capacity);
  return event.kind;
});
EM_JS(void, page_set_title, (const char* title), { ZorvantaPage.setTitle(UTF8ToString(title)); });
EM_JS(int, page_viewport_width, (), { return ZorvantaPage.viewportSize()[0]; });
EM_JS(int, page_viewport_height, (), { return ZorvantaPage.viewportSize()[1]; });
EM_JS(char*, page_program_path, (), {
  const path = ZorvantaPage.programPath();
  const size = lengthBytesUTF8(path) + 1;
  const text = _malloc(size);
  stringToUTF8(path, text, size);
  return text;
});
EM_ASYNC_JS(void, page_show_message, (const char* caption, const char* text),
            { await ZorvantaPage.showMessage(UTF8ToString(caption), UTF8ToString(text)); });
EM_ASYNC_JS(int, page_track_menu, (const char* lines, int x, int y),
            { return await ZorvantaPage.trackMenu(JSON.parse(UTF8ToString(lines)), x, y); });
EM_JS(void, page_copy_picture, (const std::uint32_t* rgba, int width, int height), {
  ZorvantaPage.copyPicture(new Uint8ClampedArray(HEAPU8.buffer.slice(rgba, rgba + width * height * 4)), width, height);
});
EM_JS(void, page_end, (), { ZorvantaPage.end(); });

// What page.js queues; the numbers are page.js's EventKind.
struct TWebWidgetSet::TPageEvent {
  enum TKind { None = 0, KeyDown, MouseDown, MouseUp, MouseMove, Close, ClipboardRefused, ScreenChanged };
  int Kind = None;
  TPoint Pos;  // screen coordinates
  int Button = 0;
  int Buttons = 0;
  int Modifiers = 0;
  int Detail = 0;  // keys: 1 from the keypad; mouse: the click count
  std::string Text;  // keys: the key value; a refused copy: the browser's reason
};

namespace {

TWebFormWindow* Window(TWindowHandle handle) { return reinterpret_cast<TWebFormWindow*>(handle); }

struct TWebMenu {
  std::vector<TMenuLine> Lines;
};
TWebMenu& Menu(TMenuHandle handle) { return *reinterpret_cast<TWebMenu*>(handle); }

// The error box's text for a copy the browser refused, with the browser's own reason.
std::string RefusedCopyText(const std::string& title, const std::string& reason) {
  return ErrorBoxText("The browser did not let " + title + " put the picture on the clipboard: " + reason);
}

// [{"text": "Help\tF1", "command": 1}, ...]
std::string MenuJson(const std::vector<TMenuLine>& lines) {
  std::string json = "[";
  for (const TMenuLine& line : lines) {
    if (json.size() > 1) json += ",";
    json += "{\"text\":" + JsonString(line.Text) + ",\"command\":" + std::to_string(line.Command) + "}";
  }
  return json + "]";
}

// Where a desktop puts a window when the screen shrinks: moved back inside it,
// its top-left corner kept on the screen when the window is the larger.
TRect KeptOnScreen(const TRect& bounds, TSize screen) {
  const int left = std::max(0, std::min(bounds.Left, screen.Width - bounds.Width()));
  const int top = std::max(0, std::min(bounds.Top, screen.Height - bounds.Height()));
  return Bounds(left, top, bounds.Width(), bounds.Height());
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

TWebWidgetSet::TWebWidgetSet(int&, char**) {}

TWebWidgetSet::~TWebWidgetSet() { page_end(); }

// ---------------------------------------------------------------- application

void TWebWidgetSet::AppInit(TApplicationSink& sink) { sink_ = &sink; }

std::string TWebWidgetSet::ExecutablePath() {
  const std::unique_ptr<char, decltype(&std::free)> path(page_program_path(), &std::free);
  return path.get();
}

void TWebWidgetSet::SetAppTitle(const std::string& title) {
  title_ = title;
  page_set_title(title.c_str());
}

bool TWebWidgetSet::WaitAndDispatch() {
  if (!quitRequested_) {
    WaitForWork();
    DispatchPending();
  }
  return std::exchange(quitRequested_, false);
}

bool TWebWidgetSet::ProcessPendingMessages() {
  // The browser paints, and queues what the user did, only while the program yields.
  page_yield();
  DispatchPending();
  return std::exchange(quitRequested_, false);
}

// The browser runs the program's calls on its own stack, which a page cannot
// size, and Asyncify calls the whole chain again at each resume. Nested shakes
// (F1 dispatched in every wait) ran it out at 474 levels in Chromium 156, 916
// in Firefox ESR 153 and 1382-1388 in WebKitGTK 2.50 (MiniBrowser), each
// windowed on Xvfb (docs/benchmarks.md). The bound stays at about a fifth of
// the smallest, with room for a menu, a drag or an error box opened at the
// deepest level.
int TWebWidgetSet::MaxMessageNesting() { return 100; }

void TWebWidgetSet::PostQuitRequest() { quitRequested_ = true; }

std::uint32_t TWebWidgetSet::TickCount() { return static_cast<std::uint32_t>(emscripten_get_now()); }

TShowState TWebWidgetSet::LaunchShowState() { return TShowState::Normal; }

void TWebWidgetSet::ShowErrorBox(const std::string& caption, const std::string& text) {
  page_show_message(caption.c_str(), text.c_str());
}

std::span<const std::uint8_t> TWebWidgetSet::FindResourceData(const std::string& name) {
  for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i)
    if (name == kEmbeddedResources[i].Name) return {kEmbeddedResources[i].Data, kEmbeddedResources[i].Size};
  return {};
}

// ---------------------------------------------------------------- the queue

void TWebWidgetSet::WaitForWork() {
  if (menuCommands_.empty() && !WindowNeedingPaint()) page_wait_for_event();
}

void TWebWidgetSet::DispatchPending() {
  // Posted messages first, then the user's input, then painting, as a desktop queue orders them.
  for (TPageEvent event;;) {
    if (!menuCommands_.empty()) {
      const int command = menuCommands_.front();
      menuCommands_.pop_front();
      if (sink_) sink_->MenuCommand(command);
    } else if (TakePageEvent(event)) {
      Dispatch(event);
    } else if (TWebFormWindow* window = WindowNeedingPaint()) {
      window->Paint();
    } else {
      return;
    }
  }
}

bool TWebWidgetSet::TakePageEvent(TPageEvent& event) {
  int fields[6] = {};
  char text[256];
  event.Kind = page_take_event(fields, text, sizeof text);
  if (event.Kind == TPageEvent::None) return false;
  event.Pos = {fields[0], fields[1]};
  event.Button = fields[2];
  event.Buttons = fields[3];
  event.Modifiers = fields[4];
  event.Detail = fields[5];
  event.Text = text;
  return true;
}

void TWebWidgetSet::Dispatch(const TPageEvent& event) {
  switch (event.Kind) {
    case TPageEvent::KeyDown: OnKeyDown(event); break;
    case TPageEvent::MouseDown:
    case TPageEvent::MouseUp:
    case TPageEvent::MouseMove: OnMouse(event); break;
    case TPageEvent::Close:
      if (!windows_.empty()) windows_.front()->Sink().CloseRequested();
      break;
    case TPageEvent::ClipboardRefused: ShowErrorBox(title_, RefusedCopyText(title_, event.Text)); break;
    case TPageEvent::ScreenChanged: OnScreenChanged(); break;
    default: break;
  }
}

void TWebWidgetSet::OnKeyDown(const TPageEvent& event) {
  if (windows_.empty()) return;
  TWebFormWindow& window = *windows_.back();  // the page's only window has the keyboard
  const TVirtualKey key = VirtualKeyFromPage(event.Text, event.Detail != 0);
  if (window.Moving()) {
    // The move loop has the keyboard: Esc puts the window back and ends it.
    if (key == TVirtualKey::Escape) window.CancelMove();
    return;
  }
  if (key == TVirtualKey::None) return;
  const TShiftState shift = ShiftStateFromPage(event.Modifiers, heldButtons_);
  const bool consumed = window.Sink().KeyDown(key, shift);
  // The platform's handling of an unconsumed key: Alt+F4 asks the window to close.
  if (!consumed && key == TVirtualKey::F4 && (shift & ssAlt)) window.Sink().CloseRequested();
}

void TWebWidgetSet::OnMouse(const TPageEvent& event) {
  cursor_ = event.Pos;
  heldButtons_ = event.Buttons;
  if (TWebFormWindow* moving = MovingWindow()) {
    OnMoveLoopMouse(*moving, event);
    return;
  }
  TWebFormWindow* window = MouseTarget(event.Pos);
  if (event.Kind == TPageEvent::MouseDown) pressWindow_ = window;
  if (event.Kind == TPageEvent::MouseUp && event.Buttons == 0) pressWindow_ = nullptr;
  if (!window) return;
  TMouseMessage m;
  m.Action = event.Kind == TPageEvent::MouseDown ? TMouseAction::Down
             : event.Kind == TPageEvent::MouseUp ? TMouseAction::Up
                                                 : TMouseAction::Move;
  if (m.Action != TMouseAction::Move && !MouseButtonFromPage(event.Button, m.Button)) return;
  m.Shift = ShiftStateFromPage(event.Modifiers, event.Buttons);
  if (m.Action == TMouseAction::Down && event.Detail == 2) m.Shift |= ssDouble;
  m.Pos = window->ToClient(event.Pos);
  window->Sink().Mouse(m);
}

// A resize or a zoom of the view: every window that now stands partly outside it comes back in.
void TWebWidgetSet::OnScreenChanged() {
  const TSize screen = ScreenSize();
  for (TWebFormWindow* window : windows_) {
    const TRect kept = KeptOnScreen(window->PageBounds(), screen);
    if (kept != window->PageBounds()) window->Place(kept);
  }
}

void TWebWidgetSet::OnMoveLoopMouse(TWebFormWindow& window, const TPageEvent& event) {
  // Every mouse event tells which buttons are down: the move ends with the
  // first that no longer holds its button, also where the release itself
  // never reached the program (the page keeps from it what happens while a
  // menu or a message box is open).
  window.ButtonsHeld(event.Buttons);
  if (window.Moving() && event.Kind == TPageEvent::MouseMove) window.MoveTo(event.Pos);
}

void TWebWidgetSet::RunMoveLoop(TWebFormWindow& window) {
  if (window.Moving() || heldButtons_ == 0) return;  // the button is already up: nothing to follow
  const int button = heldButtons_ & PageButtons::Left ? 0 : heldButtons_ & PageButtons::Right ? 2 : 1;
  window.BeginMove(cursor_, button);
  while (window.Moving() && !quitRequested_) {
    WaitForWork();
    DispatchPending();
  }
}

TWebFormWindow* TWebWidgetSet::WindowAt(TPoint pagePoint) const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->Contains(pagePoint)) return *it;
  return nullptr;
}

TWebFormWindow* TWebWidgetSet::MouseTarget(TPoint pagePoint) const {
  if (captureWindow_) return captureWindow_;
  if (pressWindow_) return pressWindow_;
  return WindowAt(pagePoint);
}

TWebFormWindow* TWebWidgetSet::MovingWindow() const {
  for (TWebFormWindow* window : windows_)
    if (window->Moving()) return window;
  return nullptr;
}

TWebFormWindow* TWebWidgetSet::WindowNeedingPaint() const {
  for (TWebFormWindow* window : windows_)
    if (window->NeedsPaint()) return window;
  return nullptr;
}

// ---------------------------------------------------------------- screen

TSize TWebWidgetSet::ScreenSize() { return {page_viewport_width(), page_viewport_height()}; }

// The toy's pixels, each shown as one CSS pixel or, on a small view, as whole device pixels (page.js).
int TWebWidgetSet::ScreenPixelsPerInch() { return 96; }

TColor TWebWidgetSet::SystemColor(int index) {
  // The classic desktop scheme: the page has no theme of its own to follow.
  constexpr int kWindow = 5, kWindowText = 8, kButtonFace = 15;
  switch (index) {
    case kWindow: return clWhite;
    case kWindowText: return clBlack;
    case kButtonFace: return clSilver;
    default: return clBlack;
  }
}

// ---------------------------------------------------------------- windows

TWindowHandle TWebWidgetSet::CreateFormWindow(TWindowSink& sink, const TFormWindowParams& params) {
  auto* window = new TWebFormWindow(sink, params);
  windows_.push_back(window);
  return reinterpret_cast<TWindowHandle>(window);
}

void TWebWidgetSet::DestroyFormWindow(TWindowHandle handle) {
  TWebFormWindow* window = Window(handle);
  if (captureWindow_ == window) captureWindow_ = nullptr;
  if (pressWindow_ == window) pressWindow_ = nullptr;
  std::erase(windows_, window);
  delete window;
}

void TWebWidgetSet::ShowFormWindow(TWindowHandle handle, TShowState state) {
  // A page has no minimised or maximised window: those show it as it is.
  Window(handle)->Show(state != TShowState::Hidden);
}

void TWebWidgetSet::MoveFormWindow(TWindowHandle handle, const TRect& bounds, bool) { Window(handle)->Place(bounds); }

void TWebWidgetSet::SetFormWindowPos(TWindowHandle handle, const TRect& bounds) { Window(handle)->Place(bounds); }

void TWebWidgetSet::InvalidateArea(TWindowHandle handle, const TRect& area) { Window(handle)->Invalidate(area); }

void TWebWidgetSet::SetWindowCursor(TWindowHandle handle, TCursor cursor) { Window(handle)->SetCursor(cursor); }

void TWebWidgetSet::CaptureMouse(TWindowHandle handle) { captureWindow_ = Window(handle); }

void TWebWidgetSet::ReleaseMouseCapture() {
  if (TWebFormWindow* window = std::exchange(captureWindow_, nullptr)) window->Sink().CaptureLost();
}

std::intptr_t TWebWidgetSet::DefaultWindowProc(TWindowHandle handle, std::uint32_t message, std::uintptr_t wparam,
                                               std::intptr_t) {
  if (message != WindowMessage::SysCommand) return 0;
  switch (SystemCommand::Of(wparam)) {
    case SystemCommand::Move: RunMoveLoop(*Window(handle)); break;
    case SystemCommand::Close: Window(handle)->Sink().CloseRequested(); break;
    default: break;
  }
  return 0;
}

TPoint TWebWidgetSet::ClientToScreen(TWindowHandle handle, TPoint point) {
  const TRect& b = Window(handle)->PageBounds();
  return {b.Left + point.X, b.Top + point.Y};
}

// ---------------------------------------------------------------- images

TImageHandle TWebWidgetSet::CreateImage(int width, int height, TColor fillRgb) {
  return NewImage(width, height, fillRgb);
}

TImageHandle TWebWidgetSet::CreateImageFromDib(const TDib& dib) {
  const TImageHandle handle = NewImage(dib.Width, dib.Height, clBlack);
  if (!handle) return nullptr;
  TWebImage& image = WebImage(handle);
  const bool indexed = dib.BitsPerPixel <= 8;
  for (std::size_t i = 0; i < image.Pixels.size() && i < dib.Pixels.size(); ++i)
    image.Pixels[i] = (indexed ? dib.Palette.at(dib.Pixels[i]) : dib.Pixels[i]) & 0xFFFFFF;
  return handle;
}

TImageHandle TWebWidgetSet::CopyImage(TImageHandle source) { return NewImage(WebImage(source)); }

void TWebWidgetSet::DestroyImage(TImageHandle image) { delete &WebImage(image); }

void TWebWidgetSet::ImageFillRect(TImageHandle image, const TRect& area, TColor rgb) {
  FillArea(WebImage(image), area, PixelOf(rgb));
}

void TWebWidgetSet::ImageLine(TImageHandle image, TPoint from, TPoint to, const TPenData& pen) {
  DrawLine(WebImage(image), from, to, pen);
}

TSize TWebWidgetSet::ImageText(TImageHandle image, int x, int y, const std::string& text, const TFontData& font,
                               TColor textRgb, TColor backgroundRgb) {
  return DrawText(WebImage(image), x, y, text, font, PixelOf(textRgb), PixelOf(backgroundRgb));
}

void TWebWidgetSet::ImageDraw(TImageHandle target, int x, int y, TImageHandle source) {
  Blit(WebImage(target), x, y, WebImage(source));
}

TColor TWebWidgetSet::ImagePixel(TImageHandle handle, int x, int y) {
  const TWebImage& image = WebImage(handle);
  return image.Contains(x, y) ? ColorOf(image.At(x, y)) : clNone;
}

TSize TWebWidgetSet::ImageSize(TImageHandle image) { return {WebImage(image).Width, WebImage(image).Height}; }

TSize TWebWidgetSet::MeasureText(const TFontData& font, const std::string& text) { return TextExtent(font, text); }
int TWebWidgetSet::TextHeight(const TFontData& font) { return LineHeight(font); }

// ---------------------------------------------------------------- menus

TMenuHandle TWebWidgetSet::CreatePopup(const std::vector<TMenuLine>& lines) {
  return reinterpret_cast<TMenuHandle>(new TWebMenu{lines});
}

void TWebWidgetSet::DestroyPopup(TMenuHandle menu) { delete &Menu(menu); }

void TWebWidgetSet::TrackPopup(TMenuHandle menu, TPoint screenPoint) {
  // Either mouse button chooses; the page's menu is modal until it closes.
  const int chosen = page_track_menu(MenuJson(Menu(menu).Lines).c_str(), screenPoint.X, screenPoint.Y);
  if (chosen) PostMenuCommand(chosen);
}

void TWebWidgetSet::PostMenuCommand(int command) { menuCommands_.push_back(command); }

// ---------------------------------------------------------------- clipboard

// The page writes the clipboard as a whole, asynchronously: there is nothing to
// open, and emptying it first would lose its content when the write is refused.
bool TWebWidgetSet::ClipboardOpen() { return true; }

void TWebWidgetSet::ClipboardEmpty() {}

void TWebWidgetSet::ClipboardPutImage(TImageHandle handle) {
  const TWebImage& image = WebImage(handle);
  std::vector<std::uint32_t> rgba;
  CanvasPixels(image, {0, 0, image.Width, image.Height}, rgba);
  page_copy_picture(rgba.data(), image.Width, image.Height);
}

void TWebWidgetSet::ClipboardClose() {}
