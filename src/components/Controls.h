// Controls: rectangles on a form. Images are lightweight: they have no native
// window and are painted by their form.
#pragma once

#include "Classes.h"
#include "Graphics.h"

class TForm;

// A cursor named in a layout: crDefault, crCross, crHandPoint, ...
TCursor CursorFromIdent(const std::string& ident);

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  TRect BoundsRect() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);

  bool Visible = true;
  bool Enabled = true;
  TCursor Cursor = crDefault;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  TForm* Parent() const { return parent_; }
  void SetParent(TForm* parent);
  // Marks the control's rectangle on its form for repainting.
  void Invalidate();
  // Marks a part of the control, in its own coordinates, for repainting.
  void InvalidateArea(const TRect& area);
  // A point relative to this control, in screen coordinates.
  TPoint ClientToScreen(TPoint point) const;

  // Called by the form with the point made relative to this control.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Paint(TPaintDevice& device) { (void)device; }

  void SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) override;

 private:
  TRect bounds_;
  TForm* parent_ = nullptr;
};

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);

  TPicture Picture;
  bool AutoSize = false;

  // The canvas of the picture's bitmap; an empty picture first gets a white
  // bitmap of the control's size.
  TCanvas* Canvas();
  void Paint(TPaintDevice& device) override;
  // A picture that shows with the window is decoded with the layout, so that
  // a picture that cannot be made fails at start-up; a hidden one waits
  // until it is first used.
  void Loaded() override;
  void SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) override;

 private:
  // A change of the picture's pixels in `area` (picture coordinates); the
  // picture is drawn 1:1 from the control's top-left corner.
  void PictureChanged(const TRect& area);
};
