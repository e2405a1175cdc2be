// The page element of one form: a borderless canvas placed absolutely on the
// page, which shows the window's own image. Paint requests gather into one
// dirty rectangle that the form paints into that image when the queue is
// empty; then only that rectangle goes to the canvas.
#pragma once

#include <optional>

#include "WebGraphics.h"

class TWebFormWindow {
 public:
  TWebFormWindow(TWindowSink& sink, const TFormWindowParams& params);
  ~TWebFormWindow();
  TWebFormWindow(const TWebFormWindow&) = delete;
  TWebFormWindow& operator=(const TWebFormWindow&) = delete;

  TWindowSink& Sink() { return sink_; }
  const TRect& PageBounds() const { return bounds_; }
  bool Contains(TPoint pagePoint) const;
  TPoint ToClient(TPoint pagePoint) const { return {pagePoint.X - bounds_.Left, pagePoint.Y - bounds_.Top}; }

  void Show(bool visible);
  // Moves (and sizes) the canvas, then tells the form.
  void Place(const TRect& bounds);
  void Invalidate(const TRect& area);
  bool NeedsPaint() const { return dirty_.has_value(); }
  void Paint();
  void SetCursor(TCursor cursor);

  // The move loop: the window follows the pointer while `button` stays down.
  void BeginMove(TPoint pageCursor, int button);
  bool Moving() const { return moveButton_ >= 0; }
  void MoveTo(TPoint pageCursor);
  // Ends the move where the window is once the buttons held (a PageButtons
  // mask) no longer include the one it follows.
  void ButtonsHeld(int buttons);
  // Esc: the window goes back to where the move began.
  void CancelMove();

 private:
  TWindowSink& sink_;
  int id_;
  TRect bounds_;
  TWebImage screen_;
  std::vector<std::uint32_t> canvasPixels_;  // the painted area as the canvas takes it: RGBA bytes
  std::optional<TRect> dirty_;
  int moveButton_ = -1;
  TPoint moveStartCursor_;
  TPoint moveStartPos_;
};
