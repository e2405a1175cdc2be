// The main window of the drawing toy: its components, the pen point and every
// handler of the window shell and the sketch screen.
#pragma once

#include <cstdint>

#include "components/Controls.h"
#include "components/Forms.h"
#include "components/Menus.h"

class TZorvantaWindow : public TForm {
 public:
  explicit TZorvantaWindow(TComponent* owner);

  // Components, bound from the layout by name.
  TImage* ImgTop = nullptr;
  TImage* ImgLeft = nullptr;
  TImage* Img = nullptr;
  TImage* ImgBottom = nullptr;
  TImage* ImgRight = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Clear1 = nullptr;
  TImage* ImgMenu = nullptr;
  TMenuItem* Exit1 = nullptr;
  TMenuItem* Help1 = nullptr;
  TMenuItem* Copy1 = nullptr;
  TImage* ImgDemo1 = nullptr;
  TImage* ImgDemo2 = nullptr;
  TMenuItem* Demo11 = nullptr;
  TMenuItem* Demo21 = nullptr;

  // Published handlers.
  void Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormCreate(TObject* Sender);
  void ClearDrawing();
  void Clear1Click(TObject* Sender);
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void ImgMenuMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Exit1Click(TObject* Sender);
  void Help1Click(TObject* Sender);
  void Copy1Click(TObject* Sender);
  void Demo11Click(TObject* Sender);
  void Demo21Click(TObject* Sender);

  // Shakes nest when Clear or Help arrives during a shake's wait: a held F1
  // nests one level per auto-repeat. Past this depth (over half a minute of
  // holding F1, about 2 KB of stack a level), or past what the platform's
  // stack holds where the platform sizes it (Application->MaxMessageNesting),
  // a further command wipes the screen without shaking, so the stack cannot
  // run out.
  static constexpr int MaxShakeDepth = 1000;

  // The pen point and the shakes running, for those who watch the window from
  // outside (tests).
  TPoint PenPoint() const { return {PenX, PenY}; }
  int ShakeDepthForTest() const { return ShakeDepth; }

 private:
  static const TPublishedTable& Published();
  void Shake();
  // The drawing state: grey pen two pixels wide, grey brush, and the current
  // point on the pen point.
  void SetDrawingState(TCanvas& canvas);

  std::int32_t PenX = 0;
  std::int32_t PenY = 0;
  int ShakeDepth = 0;
};

extern TZorvantaWindow* ZorvantaWindow;
