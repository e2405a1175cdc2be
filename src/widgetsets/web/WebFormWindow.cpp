/*
 * Keeps one form's pixels in memory and mirrors them, with its place, visibility and cursor, to an
 * element on the page through small JavaScript calls keyed by the window's id. Invalidate only
 * widens a dirty rectangle; Paint later has the form draw that area into the image, converts it to
 * canvas bytes and sends it over. Changes of position, including the steps of a pointer move, go
 * through Place, which updates the page and then tells the form.
 */
#include "WebFormWindow.h"

#include <string>

#include <emscripten.h>

#include <algorithm>

#include "WebKeys.h"
#include "WebWidgetSet.h"

// The page's side of a window (site/page.js).
EM_JS(int, page_create_window, (const char* label, const char* controls),
      { return ZorvantaPage.createWindow(UTF8ToString(label), JSON.parse(UTF8ToString(controls))); });
EM_JS(void, page_destroy_window, (int id), { ZorvantaPage.destroyWindow(id); });
EM_JS(void, page_show_window, (int id, int visible), { ZorvantaPage.showWindow(id, visible != 0); });
EM_JS(void, page_place_window, (int id, int left, int top, int width, int height),
      { ZorvantaPage.placeWindow(id, left, top, width, height); });
// The array is a view of the program's memory, four bytes a pixel, not a copy. It is made anew at
// each call because the heap's buffer is replaced when WebAssembly memory grows.
EM_JS(void, page_paint_window, (int id, const std::uint32_t* rgba, int x, int y, int width, int height), {
  ZorvantaPage.paintWindow(id, new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), x, y, width, height);
});
EM_JS(void, page_set_cursor, (int id, const char* cursor), { ZorvantaPage.setCursor(id, UTF8ToString(cursor)); });

namespace {

const char* CssCursor(TCursor cursor) {
  switch (cursor) {
    case crCross: return "crosshair";
    case crHandPoint: return "pointer";
    default: return "default";
  }
}

// [{"role": "button", "name": "Menu", "left": 170, "top": 279, "width": 61, "height": 23}, ...]
std::string ControlsJson(const std::vector<TAccessibleControl>& controls) {
  std::string json = "[";
  for (const TAccessibleControl& c : controls) {
    // The opening bracket alone has size 1, so anything longer means an entry came before and a
    // comma is due.
    if (json.size() > 1) json += ",";
    // JsonString supplies the quotes around the name, which is why none are written here. A role
    // other than Button goes out as "img".
    json += std::string("{\"role\":\"") + (c.Role == TAccessibleRole::Button ? "button" : "img") +
            "\",\"name\":" + JsonString(c.Name) + ",\"left\":" + std::to_string(c.Bounds.Left) +
            ",\"top\":" + std::to_string(c.Bounds.Top) + ",\"width\":" + std::to_string(c.Bounds.Width()) +
            ",\"height\":" + std::to_string(c.Bounds.Height()) + "}";
  }
  return json + "]";
}

// The smallest rectangle around both, which may take in pixels neither asked for: {0, 0, 10, 10}
// and {90, 90, 100, 100} give {0, 0, 100, 100}.
TRect Union(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// Places the element directly rather than through Place, so the form gets no BoundsChanged call
// while its window is still being built. Nothing is dirty yet; the first Show(true) asks for a
// full paint.
TWebFormWindow::TWebFormWindow(TWindowSink& sink, const TFormWindowParams& params)
    : sink_(sink),
      id_(page_create_window(params.Caption.c_str(), ControlsJson(params.Controls).c_str())),
      bounds_(params.Bounds),
      screen_(params.Bounds.Width(), params.Bounds.Height(), clBlack) {
  page_place_window(id_, bounds_.Left, bounds_.Top, bounds_.Width(), bounds_.Height());
}

TWebFormWindow::~TWebFormWindow() { page_destroy_window(id_); }

// The right and bottom edges are outside, so two windows side by side never both claim a point on
// their shared edge.
bool TWebFormWindow::Contains(TPoint p) const {
  return p.X >= bounds_.Left && p.X < bounds_.Right && p.Y >= bounds_.Top && p.Y < bounds_.Bottom;
}

void TWebFormWindow::Show(bool visible) {
  page_show_window(id_, visible);
  if (visible) Invalidate({0, 0, screen_.Width, screen_.Height});
}

void TWebFormWindow::Place(const TRect& bounds) {
  // Compared before bounds_ is overwritten. A plain move keeps the image and needs no repaint; a
  // new size starts a fresh black image.
  const bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
  bounds_ = bounds;
  if (resized) {
    screen_ = TWebImage(bounds.Width(), bounds.Height(), clBlack);
    Invalidate({0, 0, screen_.Width, screen_.Height});
  }
  page_place_window(id_, bounds_.Left, bounds_.Top, bounds_.Width(), bounds_.Height());
  sink_.BoundsChanged(bounds_);
}

void TWebFormWindow::Invalidate(const TRect& area) {
  const TRect clipped{std::max(0, area.Left), std::max(0, area.Top), std::min(screen_.Width, area.Right),
                      std::min(screen_.Height, area.Bottom)};
  // An area outside the image clips to an inverted one: in an image 100 wide, columns 120 to 140
  // become 120 to 100. It is dropped, so it cannot stretch the dirty rectangle.
  if (clipped.Left >= clipped.Right || clipped.Top >= clipped.Bottom) return;
  dirty_ = dirty_ ? Union(*dirty_, clipped) : clipped;
}

void TWebFormWindow::Paint() {
  if (!dirty_) return;
  // Taken and cleared before the form paints, so that an Invalidate made during painting starts a
  // new dirty rectangle and is not lost.
  const TRect area = *dirty_;
  dirty_.reset();
  TWebPaintDevice device(screen_);
  sink_.Paint(device, area);
  CanvasPixels(screen_, area, canvasPixels_);
  page_paint_window(id_, canvasPixels_.data(), area.Left, area.Top, area.Width(), area.Height());
}

void TWebFormWindow::SetCursor(TCursor cursor) { page_set_cursor(id_, CssCursor(cursor)); }

// The button is the page's number, 0 to 2, since ButtonsHeld uses it as an index; -1 stands for no
// move.
void TWebFormWindow::BeginMove(TPoint pageCursor, int button) {
  moveButton_ = button;
  moveStartCursor_ = pageCursor;
  moveStartPos_ = {bounds_.Left, bounds_.Top};
}

void TWebFormWindow::MoveTo(TPoint c) {
  // Measured from where the move began, not from the last step, so errors cannot add up. A window
  // at (100, 50) grabbed at (130, 60) goes to (120, 55) when the pointer reaches (150, 65).
  const int left = moveStartPos_.X + c.X - moveStartCursor_.X, top = moveStartPos_.Y + c.Y - moveStartCursor_.Y;
  Place(Bounds(left, top, bounds_.Width(), bounds_.Height()));
}

void TWebFormWindow::ButtonsHeld(int buttons) {
  // The page numbers the buttons left, middle, right.
  static constexpr int kHeld[] = {PageButtons::Left, PageButtons::Middle, PageButtons::Right};
  // Moving() must be tested first: it keeps -1 from being used as an index.
  if (Moving() && !(buttons & kHeld[moveButton_])) moveButton_ = -1;
}

void TWebFormWindow::CancelMove() {
  // Only the position is restored; the size stays as it is now. The form hears of the new bounds
  // while Moving() is still true.
  Place(Bounds(moveStartPos_.X, moveStartPos_.Y, bounds_.Width(), bounds_.Height()));
  moveButton_ = -1;
}
