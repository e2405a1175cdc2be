/*
 * Gives components a rectangle on a form and turns changes to it into repaint requests. Controls
 * draw nothing by themselves: they pass areas in form coordinates to their parent, which paints
 * them later through Paint. An image listens to its picture, so drawing on the picture's bitmap
 * comes back as PictureChanged and ends as an invalidated area of the form.
 */
#include "Controls.h"

#include "Forms.h"

TCursor CursorFromIdent(const std::string& ident) {
  static const std::pair<const char*, TCursor> kCursors[] = {
      {"crDefault", crDefault}, {"crArrow", crArrow}, {"crCross", crCross}, {"crHandPoint", crHandPoint}};
  for (const auto& [name, cursor] : kCursors)
    if (ident == name) return cursor;
  throw EReadError("Invalid property value for Cursor: " + ident);
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

void TControl::SetBounds(int left, int top, int width, int height) {
  const TRect bounds = Bounds(left, top, width, height);
  if (bounds == bounds_) return;
  // Marked once with the old rectangle and once with the new one: a control moved from 0 to 50
  // must be repainted where it appears and its background where it was.
  Invalidate();
  bounds_ = bounds;
  Invalidate();
}

void TControl::SetParent(TForm* parent) {
  if (parent_ == parent) return;
  if (parent_) parent_->RemoveControl(*this);
  parent_ = parent;
  if (parent_) parent_->InsertControl(*this);
}

void TControl::Invalidate() {
  if (parent_ && Visible) parent_->InvalidateRect(bounds_);
}

void TControl::InvalidateArea(const TRect& area) {
  // The area is shifted to form coordinates, then clipped to the control. With bounds 10,20,110,70
  // the area 90,0,120,10 becomes 100,20,130,30 and is cut to 100,20,110,30.
  const TRect onForm = Intersection({area.Left + Left(), area.Top + Top(), area.Right + Left(), area.Bottom + Top()},
                                    bounds_);
  if (parent_ && Visible && !onForm.IsEmpty()) parent_->InvalidateRect(onForm);
}

TPoint TControl::ClientToScreen(TPoint point) const {
  // Without a parent there is no window to ask, so the bounds are taken as screen coordinates.
  if (!parent_) return {Left() + point.X, Top() + point.Y};
  return WidgetSet().ClientToScreen(parent_->Handle(), {Left() + point.X, Top() + point.Y});
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Calling an unassigned std::function would throw, hence the test.
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) {
  // Converted only in the branches that call it; done up front, it would reject the Boolean of
  // Visible.
  const auto coordinate = [&] { return CoordinateValue(value, Name() + "." + name); };
  if (name == "Left") SetBounds(coordinate(), Top(), Width(), Height());
  else if (name == "Top") SetBounds(Left(), coordinate(), Width(), Height());
  else if (name == "Width") SetBounds(Left(), Top(), coordinate(), Height());
  else if (name == "Height") SetBounds(Left(), Top(), Width(), coordinate());
  else if (name == "Visible") Visible = BoolValue(value, name);
  else if (name == "Enabled") Enabled = BoolValue(value, name);
  else if (name == "Cursor") Cursor = CursorFromIdent(IdentValue(value, name));
  else if (name == "OnMouseDown") AssignEvent(OnMouseDown, value, name, context);
  else if (name == "OnMouseUp") AssignEvent(OnMouseUp, value, name, context);
  else TComponent::SetProperty(name, value, context);
}

TImage::TImage(TComponent* owner) : TControl(owner) {
  Picture.OnChange = [this](const TRect& area) { PictureChanged(area); };
}

TCanvas* TImage::Canvas() {
  // Also when an earlier attempt could not make the bitmap's image.
  TBitmap& bitmap = Picture.Bitmap();
  if (bitmap.Empty()) bitmap.SetSize(Width(), Height());
  return bitmap.Canvas();
}

void TImage::PictureChanged(const TRect& area) {
  // Resizing comes first because InvalidateArea clips to the current bounds: with the old, smaller
  // ones, part of a larger picture would be cut from the area.
  if (AutoSize && Picture.HasBitmap() && !Picture.Bitmap().Empty())
    SetBounds(Left(), Top(), Picture.Bitmap().Width(), Picture.Bitmap().Height());
  InvalidateArea(area);
}

void TImage::Loaded() {
  if (Visible && Picture.HasBitmap()) Picture.Bitmap().HandleNeeded();
}

void TImage::Paint(TPaintDevice& device) {
  if (Picture.HasBitmap() && !Picture.Bitmap().Empty()) device.DrawImage(Left(), Top(), Picture.Bitmap().Handle());
}

void TImage::SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) {
  if (name == "AutoSize") AutoSize = BoolValue(value, name);
  else if (name == "Picture.Data") Picture.LoadData(BinaryValue(value, name));
  else if (name == "Stretch" || name == "Center" || name == "Transparent") {
    // Paint draws 1:1 from the top-left corner, so True could not be honoured; False changes
    // nothing.
    if (BoolValue(value, name)) throw EReadError("Error reading " + Name() + "." + name + ": only False is supported");
  } else TControl::SetProperty(name, value, context);
}
