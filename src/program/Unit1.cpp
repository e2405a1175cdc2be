/*
 * Turns arrow keys into a line on the Img canvas and runs the window's mouse and menu commands.
 * PenX and PenY hold the line's end across handlers; the canvas keeps a current point of its own,
 * which SetDrawingState brings back to them after a wipe or a text draw. FormCreate clears the
 * screen once at the start, and the Clear and Help commands go through Clear1Click, which may
 * shake the window before wiping.
 */
#include "Unit1.h"

#include <algorithm>
#include <memory>

#include "components/Clipbrd.h"
#include "components/Keys.h"
#include "components/Messages.h"
#include "components/SystemCalls.h"

TZorvantaWindow* ZorvantaWindow = nullptr;

const TPublishedTable& TZorvantaWindow::Published() {
  using W = TZorvantaWindow;
  // Built once, on the first call, then shared. The strings are the lookup keys, so renaming a
  // member here must keep its string in step with the layout.
  static const TPublishedTable table = [] {
    TPublishedTable t("TZorvantaWindow");
    t.Field("ImgTop", &W::ImgTop).Field("ImgLeft", &W::ImgLeft).Field("Img", &W::Img);
    t.Field("ImgBottom", &W::ImgBottom).Field("ImgRight", &W::ImgRight).Field("PopupMenu1", &W::PopupMenu1);
    t.Field("Clear1", &W::Clear1).Field("ImgMenu", &W::ImgMenu).Field("Exit1", &W::Exit1);
    t.Field("Help1", &W::Help1).Field("Copy1", &W::Copy1).Field("ImgDemo1", &W::ImgDemo1);
    t.Field("ImgDemo2", &W::ImgDemo2).Field("Demo11", &W::Demo11).Field("Demo21", &W::Demo21);
    t.Method("Panel1MouseDown", &W::Panel1MouseDown).Method("FormCreate", &W::FormCreate);
    t.Method("ClearDrawing", &W::ClearDrawing);
    t.Method("Clear1Click", &W::Clear1Click).Method("FormKeyDown", &W::FormKeyDown);
    t.Method("ImgMenuMouseUp", &W::ImgMenuMouseUp).Method("Exit1Click", &W::Exit1Click);
    t.Method("Help1Click", &W::Help1Click).Method("Copy1Click", &W::Copy1Click);
    t.Method("Demo11Click", &W::Demo11Click).Method("Demo21Click", &W::Demo21Click);
    t.AccessibleName("Img", "Drawing screen").AccessibleName("ImgMenu", "Menu");
    return t;
  }();
  return table;
}

// The members' nullptr initialisers run after the TForm constructor returns, so components must be
// bound later than that or they would be reset.
TZorvantaWindow::TZorvantaWindow(TComponent* owner) : TForm(owner, Published()) {}

void TZorvantaWindow::Panel1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  // A press on the frame moves the window as a press on a title bar would.
  ReleaseCapture();
  Perform(WindowMessage::SysCommand, SystemCommand::DragMove, 0);
}

void TZorvantaWindow::FormCreate(TObject*) {
  Color = clBlack;
  ClearDrawing();
}

void TZorvantaWindow::ClearDrawing() {
  PenX = Img->Width() / 2;
  PenY = Img->Height() / 2;
  TCanvas* canvas = Img->Canvas();
  canvas->Brush.Color = clSilver;
  canvas->FillRect({0, 0, Img->Width(), Img->Height()});
  // The fill left the brush silver; this restores grey and moves the canvas to the new centre.
  SetDrawingState(*canvas);
}

void TZorvantaWindow::SetDrawingState(TCanvas& canvas) {
  canvas.Brush.Color = clGray;
  canvas.Pen.Color = clGray;
  canvas.Pen.SetWidth(2);
  canvas.MoveTo(PenX, PenY);
}

void TZorvantaWindow::Shake() {
  const int savedLeft = Left();
  const int savedTop = Top();
  int offset = -4;
  // Offsets run -3 to 3 and repeat. Seven jolts sum to zero, but 51 is seven rounds plus -3 and
  // -2, leaving the window 5 pixels off; hence the saved position.
  for (int jolt = 0; jolt < 51; ++jolt) {
    if (++offset > 3) offset = -3;
    MoveWindow(Handle(), Left() + offset, Top() + offset, Width(), Height(), true);
    // Messages are handled during each wait of 10 ms, so another command can re-enter Clear1Click
    // here.
    const std::uint32_t joltStart = GetTickCount();
    // Unsigned difference: correct across the counter's wrap.
    while (GetTickCount() - joltStart < 10) Application->ProcessMessages();
  }
  SetTop(savedTop);
  SetLeft(savedLeft);
}

void TZorvantaWindow::Clear1Click(TObject*) {
  if (ShakeDepth < std::min(MaxShakeDepth, Application->MaxMessageNesting())) {
    // Lowers the depth on every way out, even when Shake throws.
    struct TDepthGuard {
      int& depth;
      explicit TDepthGuard(int& d) : depth(++d) {}
      ~TDepthGuard() { --depth; }
    } guard(ShakeDepth);
    Shake();
  }
  ClearDrawing();
}

void TZorvantaWindow::FormKeyDown(TObject*, std::uint16_t& Key, TShiftState) {
  switch (static_cast<TVirtualKey>(Key)) {
    case TVirtualKey::F1: Help1Click(this); return;
    case TVirtualKey::Left: --PenX; break;
    case TVirtualKey::Up: --PenY; break;
    case TVirtualKey::Right: ++PenX; break;
    case TVirtualKey::Down: ++PenY; break;
    default: return;
  }
  // Draws from the canvas's current point: with the pen at (150, 100), Left draws to (149, 100).
  // Other keys have returned already.
  Img->Canvas()->LineTo(PenX, PenY);
}

void TZorvantaWindow::ImgMenuMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  const TPoint screenPoint = ImgMenu->ClientToScreen({X, Y});
  PopupMenu1->Popup(screenPoint.X, screenPoint.Y);
}

void TZorvantaWindow::Exit1Click(TObject*) { Close(); }

void TZorvantaWindow::Help1Click(TObject*) {
  // Must come first, since its wipe would erase the text.
  Clear1Click(this);
  TCanvas* canvas = Img->Canvas();
  canvas->Brush.Color = clSilver;
  canvas->Pen.Color = clSilver;
  canvas->Font.SetSize(12);
  canvas->TextOut(5, 5, "Clues...");
  canvas->TextOut(5, 35, "Arrow Keys...");
  SetDrawingState(*canvas);
}

void TZorvantaWindow::Copy1Click(TObject*) {
  auto composite = std::make_unique<TBitmap>();
  composite->Canvas()->Brush.Color = clBlack;
  composite->SetWidth(ClientWidth());
  composite->SetHeight(ClientHeight());
  // Img is drawn last, so it covers any overlap.
  for (TImage* source : {ImgTop, ImgLeft, ImgBottom, ImgRight, ImgMenu, Img})
    composite->Canvas()->Draw(source->Left(), source->Top(), source->Picture.Bitmap());
  Clipboard()->Assign(*composite);
}

// Replaces only the picture; PenX and PenY stay as they were.
void TZorvantaWindow::Demo11Click(TObject*) { Img->Picture.Bitmap().Assign(ImgDemo1->Picture.Bitmap()); }

void TZorvantaWindow::Demo21Click(TObject*) { Img->Picture.Bitmap().Assign(ImgDemo2->Picture.Bitmap()); }
