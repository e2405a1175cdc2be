/*
 * Builds forms from their layout resources, shows them as windows and hands window events to the
 * controls painted on them. TApplication::InitializeForm reads the stream into a tree, lets the
 * form create its components from it, scales and checks the result, runs the creation event, and
 * makes the first form to get that far the main one. After that the widget set drives everything:
 * it calls the form back for painting, keys and mouse, and handlers run inside
 * Application->Guarded, so a failure becomes an error box. The globals Application and Screen are
 * shared by all of this. TRunningApplication fills them after installing the widget set and takes
 * things down in the opposite order.
 */
#include "Forms.h"

#include "Bmp.h"
#include "Keys.h"
#include "Menus.h"
#include "Messages.h"

// Null before start-up and after Stop. It is also still null while the TApplication constructor
// runs, so a failure there is reported through the object's own members.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

std::string LayoutResourceName(const std::string& className) { return AsciiUpperCase(className); }

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* owner, const TPublishedTable& published) : TComponent(owner), published_(published) {}

// The application forgets the form first, so its main form pointer never outlives the form.
TForm::~TForm() {
  if (Application) Application->FormDestroyed(*this);
  if (handle_) WidgetSet().DestroyFormWindow(handle_);
}

// The window is made on first demand, with the caption, border and accessible controls as they are
// at that moment. InitializeForm asks for the main form's window only after OnCreate, so what that
// handler changes is normally included.
TWindowHandle TForm::Handle() {
  if (!handle_) {
    handle_ = WidgetSet().CreateFormWindow(
        *this, {bounds_, Caption, BorderStyle == TBorderStyle::bsNone, AccessibleControls()});
    if (!handle_) throw EOutOfResources("Error creating window");
  }
  return handle_;
}

// Every visible, enabled control: a button when it answers the mouse, else a
// picture. The disabled ones are the frame's decoration.
std::vector<TAccessibleControl> TForm::AccessibleControls() const {
  std::vector<TAccessibleControl> controls;
  for (const TControl* c : controls_)
    if (c->Visible && c->Enabled)
      controls.push_back({c->OnMouseDown || c->OnMouseUp ? TAccessibleRole::Button : TAccessibleRole::Image,
                          published_.AccessibleNameOf(c->Name()), c->BoundsRect()});
  return controls;
}

// The assignment is what moves a form that has no window yet. With a window, BoundsChanged may
// already have stored the platform's rectangle during the call, and the requested one is stored
// over it.
void TForm::SetBoundsRect(const TRect& bounds) {
  if (handle_) WidgetSet().SetFormWindowPos(handle_, bounds);  // reports BoundsChanged
  bounds_ = bounds;
}

void TForm::SetLeft(int left) {
  if (left != Left()) SetBoundsRect(Bounds(left, Top(), Width(), Height()));
}

void TForm::SetTop(int top) {
  if (top != Top()) SetBoundsRect(Bounds(Left(), top, Width(), Height()));
}

void TForm::SetClientSize(int width, int height) { SetBoundsRect(Bounds(Left(), Top(), width, height)); }

// Centres once only, so a form that has since been moved keeps its place when shown again. The
// flag is set before the move, so a nested call returns at once. On a 1920 x 1080 screen a 400 x
// 300 form goes to (760, 390); a form wider or higher than the screen starts at 0 on that axis,
// which keeps its top left corner in view.
void TForm::PlaceAtFirstShowing() {
  if (shownBefore_) return;
  shownBefore_ = true;
  if (Position != TPosition::poScreenCenter && Position != TPosition::poDesktopCenter) return;
  const int x = std::max(0, (Screen->Width() - Width()) / 2);
  const int y = std::max(0, (Screen->Height() - Height()) / 2);
  SetBoundsRect(Bounds(x, y, Width(), Height()));
}

// The window is made before it is placed and shown. A minimised start leaves the placing to
// AboutToShow.
void TForm::Show(TShowState state) {
  Handle();
  if (state != TShowState::Minimized) PlaceAtFirstShowing();
  Visible = state != TShowState::Hidden;
  WidgetSet().ShowFormWindow(handle_, state);
}

// Closing the main form only posts the quit request; the window itself stays until Run destroys
// the components. Another form is merely hidden and can be shown again, because the application
// still owns it.
void TForm::Close() {
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (handle_) {
    Visible = false;
    WidgetSet().ShowFormWindow(handle_, TShowState::Hidden);
  }
}

// Minimising the main form is passed to the application; all else gets the platform's default
// handling, for which a window is created if there is none.
std::intptr_t TForm::Perform(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == WindowMessage::SysCommand && SystemCommand::Of(wparam) == SystemCommand::Minimize && Application &&
      Application->MainForm() == this) {
    Application->Minimize();
    return 0;
  }
  return WidgetSet().DefaultWindowProc(Handle(), message, wparam, lparam);
}

// The order of this list is the stacking order: Paint goes forwards through it and ControlAtPos
// backwards, so the control added last is on top.
void TForm::InsertControl(TControl& control) { controls_.push_back(&control); }

void TForm::RemoveControl(TControl& control) { std::erase(controls_, &control); }

// Disabled and hidden controls are passed over, so a click on one reaches whatever lies beneath
// it.
TControl* TForm::ControlAtPos(TPoint point) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* control = *it;
    if (control->Visible && control->Enabled && control->BoundsRect().Contains(point)) return control;
  }
  return nullptr;
}

TCursor TForm::CursorAtPos(TPoint point) const {
  const TControl* control = ControlAtPos(point);
  return control && control->Cursor != crDefault ? control->Cursor : Cursor;
}

// The area is in client coordinates and may reach outside the window. A part wholly outside, or a
// form without a window, causes no platform call.
void TForm::InvalidateRect(const TRect& area) {
  const TRect inClient = Intersection(area, {0, 0, ClientWidth(), ClientHeight()});
  if (handle_ && !inClient.IsEmpty()) WidgetSet().InvalidateArea(handle_, inClient);
}

// ---------------------------------------------------------------- layout

void TForm::ReadLayout(const TFormObject& root) {
  // A layout for another class is refused before anything is created. The published fields are
  // checked last, since ReadChildren binds them one by one as it goes.
  if (root.ClassName != ClassName())
    throw EReadError("Invalid stream format: the layout is for " + root.ClassName + ", not " + ClassName());
  SetName(root.Name);
  for (const auto& p : root.Properties) SetProperty(p.Name, p.Value, *this);
  ReadChildren(*this, root);
  published_.CheckAllFieldsBound(*this);
}

// Depth first, in stream order, which also settles the stacking order of the controls. Names are
// looked up on the form at each depth, so a nested component may not repeat a name used elsewhere
// in the layout.
void TForm::ReadChildren(TComponent& parent, const TFormObject& object) {
  for (const TFormObject& child : object.Children) {
    if (child.Name.empty() || FindComponent(child.Name))
      throw EReadError("Invalid stream format: a component needs a unique name: '" + child.Name + "'");
    TComponent& component = TComponentFactory::Create(child.ClassName, *this);
    component.SetName(child.Name);
    // The parent is set before the properties, so a property setter can already rely on it.
    parent.AddLayoutChild(component);
    for (const auto& p : child.Properties) component.SetProperty(p.Name, p.Value, *this);
    // Loaded runs when the component's own properties are in place but before its children are
    // read, so it can't count on them.
    component.Loaded();
    published_.BindField(*this, component);
    ReadChildren(component, child);
  }
}

// A component that is not a TControl gets no parent here and so is never painted or hit by the
// mouse.
void TForm::AddLayoutChild(TComponent& child) {
  if (auto* control = dynamic_cast<TControl*>(&child)) control->SetParent(this);
}

TMethod TForm::FindMethod(const std::string& name) { return published_.FindMethod(*this, name); }

namespace {

// The match is exact, case included. An unknown name fails the load instead of falling back to the
// default style.
TBorderStyle BorderStyleFromIdent(const std::string& ident) {
  static const std::pair<const char*, TBorderStyle> kStyles[] = {
      {"bsNone", TBorderStyle::bsNone},         {"bsSingle", TBorderStyle::bsSingle},
      {"bsSizeable", TBorderStyle::bsSizeable}, {"bsDialog", TBorderStyle::bsDialog},
      {"bsToolWindow", TBorderStyle::bsToolWindow}, {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}};
  for (const auto& [name, style] : kStyles)
    if (ident == name) return style;
  throw EReadError("Invalid property value for BorderStyle: " + ident);
}

TPosition PositionFromIdent(const std::string& ident) {
  static const std::pair<const char*, TPosition> kPositions[] = {
      {"poDesigned", TPosition::poDesigned},         {"poDefault", TPosition::poDefault},
      {"poScreenCenter", TPosition::poScreenCenter}, {"poDesktopCenter", TPosition::poDesktopCenter},
      {"poMainFormCenter", TPosition::poMainFormCenter}};
  for (const auto& [name, position] : kPositions)
    if (ident == name) return position;
  throw EReadError("Invalid property value for Position: " + ident);
}

}  // namespace

// Writes bounds_ directly, without moving a window, because the layout is read before the form has
// one. Each of the four bounds properties keeps the other three values: with a width of 400,
// setting Left to 100 puts the right edge at 500.
void TForm::SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) {
  // These are lambdas so that the value is read as a number only in the branch that needs one; a
  // Caption would otherwise fail here.
  const auto coordinate = [&] { return CoordinateValue(value, name); };
  // A window is at least one pixel each way; the platforms make no smaller one.
  const auto size = [&] { return IntValueIn(value, name, 1, kMaxCoordinate); };
  // Width and ClientWidth mean the same on a borderless form, so the later one in the stream wins.
  // For the font, the five characters of the prefix are cut off: "Font.Height" arrives as
  // "Height".
  if (name == "Left") bounds_ = Bounds(coordinate(), Top(), Width(), Height());
  else if (name == "Top") bounds_ = Bounds(Left(), coordinate(), Width(), Height());
  else if (name == "Width" || name == "ClientWidth") bounds_ = Bounds(Left(), Top(), size(), Height());
  else if (name == "Height" || name == "ClientHeight") bounds_ = Bounds(Left(), Top(), Width(), size());
  else if (name == "Caption") Caption = StringValue(value, name);
  else if (name == "Color") Color = ColorFromIdent(IdentValue(value, name));
  else if (name == "Cursor") Cursor = CursorFromIdent(IdentValue(value, name));
  else if (name == "BorderStyle") BorderStyle = BorderStyleFromIdent(IdentValue(value, name));
  else if (name == "Position") Position = PositionFromIdent(IdentValue(value, name));
  else if (name == "PixelsPerInch") DesignPixelsPerInch = IntValueIn(value, name, 1, kMaxCoordinate);
  else if (name == "TextHeight") DesignTextHeight = CoordinateValue(value, name);
  else if (name == "Scaled") Scaled = BoolValue(value, name);
  else if (name == "Visible") BoolValue(value, name);  // a form shows when the application runs
  else if (name.rfind("Font.", 0) == 0) SetFontProperty(Font, name.substr(5), value);
  else if (name == "OnCreate") AssignEvent(OnCreate, value, name, context);
  else if (name == "OnKeyDown") AssignEvent(OnKeyDown, value, name, context);
  else if (name == "OnMouseDown") AssignEvent(OnMouseDown, value, name, context);
  else if (name == "OnMouseUp") AssignEvent(OnMouseUp, value, name, context);
  else UnknownProperty(name);
}

// Scales in two steps: the font by the ratio of screen densities, then the layout by the ratio of
// measured to designed text height. The second step runs even when the densities agree, since the
// font may still measure differently on this machine. From 96 to 192 pixels per inch a height of
// -11 becomes -22; if the text then measures 26 against a designed 13, positions and sizes double.
void TForm::ApplyLayoutScaling(int screenPixelsPerInch) {
  if (!Scaled) return;
  if (screenPixelsPerInch != DesignPixelsPerInch) {
    Font.Height = ScaleRounded(Font.Height, screenPixelsPerInch, DesignPixelsPerInch);
    CheckFontHeight(Font.Height, "Font.Height scaled to the screen");  // before the platform measures it
  }
  const int measured = WidgetSet().TextHeight(Font.Data());
  // A design height of zero or less can't serve as a divisor, so such a layout keeps its size.
  if (measured == DesignTextHeight || DesignTextHeight <= 0) return;
  auto scale = [&](int v) { return ScaleRounded(v, measured, DesignTextHeight); };
  for (TControl* c : controls_) {
    const TRect r = c->BoundsRect();
    // The edges are scaled, not the width, so that controls that touch still touch. At 16/13 a
    // control from 10 to 20 becomes 12 to 25, and its neighbour starting at 20 also starts at 25;
    // scaling the width of 10 alone would give 12 and leave a gap.
    const int left = scale(r.Left), top = scale(r.Top);
    c->SetBounds(left, top, scale(r.Right) - left, scale(r.Bottom) - top);
  }
  // Only the size is scaled; the form's position on the screen stays as designed.
  bounds_ = Bounds(Left(), Top(), scale(ClientWidth()), scale(ClientHeight()));
}

namespace {

void CheckCoordinates(const std::string& what, const TRect& r) {
  for (const int v : {r.Left, r.Top, r.Width(), r.Height()})
    if (v < -kMaxCoordinate || v > kMaxCoordinate)
      ThrowOutOfRange(what, "a position or size of " + std::to_string(v) + " after layout scaling");
}

// A picture of that size could be made: a surface, a window, a composite of it.
void CheckPictureSize(const std::string& what, const TRect& r) {
  // An empty rectangle passes, as no picture is made for it.
  if (r.Width() > 0 && r.Height() > 0 && !FitsPictureLimits(r.Width(), r.Height()))
    ThrowOutOfRange(what, std::to_string(r.Width()) + " x " + std::to_string(r.Height()) +
                              " pixels is larger than a picture may be");
}

}  // namespace

// Must follow ApplyLayoutScaling: SetProperty limits the designed values, but scaling can carry
// them out of range again.
void TForm::CheckLayoutLimits() const {
  for (const TControl* c : controls_) {
    CheckCoordinates(c->Name(), c->BoundsRect());
    if (dynamic_cast<const TImage*>(c)) CheckPictureSize(c->Name(), c->BoundsRect());
  }
  CheckCoordinates(Name(), bounds_);
  const std::string clientSize = Name() + ".ClientWidth and ClientHeight";
  // Shrinking can round a side to nothing: a width of 1 at 6/13 becomes 0.
  if (ClientWidth() < 1 || ClientHeight() < 1)
    ThrowOutOfRange(clientSize, std::to_string(ClientWidth()) + " x " + std::to_string(ClientHeight()) +
                                    " pixels after layout scaling");
  CheckPictureSize(clientSize, {0, 0, ClientWidth(), ClientHeight()});
}

// A failure in the handler is shown, but the form counts as created and may still become the main
// form. A failure in the layout steps before it ends start-up.
void TForm::DoCreate() {
  if (OnCreate) Application->Guarded([&] { OnCreate(this); });
}

// ---------------------------------------------------------------- window events

bool TForm::KeyDown(TVirtualKey key, TShiftState shift) {
  // Dialog navigation takes Tab and Shift+Tab; there is nothing to focus.
  if (key == TVirtualKey::Tab && !(shift & (ssCtrl | ssAlt))) return true;
  // The handler can take the key by setting the code to 0, which the return value then reports to
  // the caller.
  std::uint16_t code = KeyCode(key);
  if (OnKeyDown) Application->Guarded([&] { OnKeyDown(this, code, shift); });
  return code == 0;
}

// Handlers get coordinates relative to the target's corner. For a control at (100, 50), a click at
// (110, 55) arrives as (10, 5); during a capture the pointer may be outside, so (90, 55) arrives
// as (-10, 5).
void TForm::DeliverMouse(TControl* target, const TMouseMessage& m) {
  const TPoint origin = target ? TPoint{target->Left(), target->Top()} : TPoint{0, 0};
  const int x = m.Pos.X - origin.X, y = m.Pos.Y - origin.Y;
  Application->Guarded([&] {
    // The second branch can take any other action for a release, because Mouse returns on moves
    // before coming here.
    if (target && m.Action == TMouseAction::Down) target->MouseDown(m.Button, m.Shift, x, y);
    else if (target) target->MouseUp(m.Button, m.Shift, x, y);
    else if (m.Action == TMouseAction::Down && OnMouseDown) OnMouseDown(this, m.Button, m.Shift, x, y);
    else if (m.Action == TMouseAction::Up && OnMouseUp) OnMouseUp(this, m.Button, m.Shift, x, y);
  });
}

void TForm::Mouse(const TMouseMessage& m) {
  if (m.Action == TMouseAction::Move) {
    const TCursor cursor = CursorAtPos(m.Pos);
    // Remembering the cursor saves a platform call on each move. The stored value starts away from
    // crDefault, so the first move sets even the default cursor.
    if (cursor != shownCursor_ && handle_) WidgetSet().SetWindowCursor(handle_, cursor);
    shownCursor_ = cursor;
    return;
  }
  // Picked before the release below clears the capture, so the control that got the press also
  // gets the release, wherever the pointer is by then. captured_ is kept apart from the pointer
  // because a null target is valid: it means the form.
  TControl* target = captured_ ? captureControl_ : ControlAtPos(m.Pos);
  if (m.Action == TMouseAction::Down && m.Button == TMouseButton::mbLeft) {
    captured_ = true;
    captureControl_ = target;
    WidgetSet().CaptureMouse(Handle());
  }
  if (m.Action == TMouseAction::Up && m.Button == TMouseButton::mbLeft && captured_) {
    // The state is cleared before the platform is told, so a CaptureLost during that call changes
    // nothing. The handler runs after both, with the mouse already free.
    captured_ = false;
    captureControl_ = nullptr;
    WidgetSet().ReleaseMouseCapture();
  }
  DeliverMouse(target, m);
}

// Without this, a capture that ends with no button release would keep sending clicks to the old
// control.
void TForm::CaptureLost() {
  captured_ = false;
  captureControl_ = nullptr;
}

void TForm::Paint(TPaintDevice& device, const TRect& dirty) {
  // An opaque picture that covers the whole dirty area needs no background under it.
  bool covered = false;
  // One picture must contain the whole dirty area; two that cover it together don't count.
  // HasBitmap is asked first because Bitmap() would create a missing one.
  for (TControl* c : controls_) {
    auto* image = dynamic_cast<TImage*>(c);
    if (image && image->Visible && image->Picture.HasBitmap() && !image->Picture.Bitmap().Empty() &&
        Intersection(image->BoundsRect(), dirty) == dirty)
      covered = true;
  }
  // The platform's drawing can fail too (no memory for its work): the error box, as for a handler.
  Application->Guarded([&] {
    if (!covered) device.FillRect(dirty, ColorToRGB(Color));
    for (TControl* c : controls_)
      if (c->Visible && !Intersection(c->BoundsRect(), dirty).IsEmpty()) c->Paint(device);
  });
}

void TForm::BoundsChanged(const TRect& bounds) { bounds_ = bounds; }

// Places a form that Show started minimised; if it has been placed before, this does nothing.
void TForm::AboutToShow() { PlaceAtFirstShowing(); }

void TForm::CloseRequested() {
  Application->Guarded([&] { Close(); });
}

// ---------------------------------------------------------------- TScreen

TScreen::TScreen() : pixelsPerInch_(WidgetSet().ScreenPixelsPerInch()) {}
int TScreen::Width() const { return WidgetSet().ScreenSize().Width; }
int TScreen::Height() const { return WidgetSet().ScreenSize().Height; }

// ---------------------------------------------------------------- TApplication

// The application's own windows come first; when they cannot be made, start-up
// has failed like a form that cannot be built: the error box, then exit code 1.
TApplication::TApplication() : TComponent(nullptr) {
  // The title comes first, as the error box for a failing AppInit already uses it.
  Title = ApplicationTitleFromPath(WidgetSet().ExecutablePath(), WidgetSet().PathDelimiter());
  try {
    WidgetSet().AppInit(*this);
    WidgetSet().SetAppTitle(Title);
  } catch (const std::exception& e) {
    // The exception stops here, so the object still exists: CreateForm then does nothing, Run
    // skips its loop and the exit code is 1.
    StartupFailed(e);
  }
}

// The forms go first, while this is still the application they report to.
TApplication::~TApplication() {
  while (ComponentCount() > 0) DestroyLastComponent();
}

void TApplication::InitializeForm(TForm& form) {
  const std::string resource = LayoutResourceName(form.ClassName());
  const auto stream = WidgetSet().FindResourceData(resource);
  if (stream.empty()) throw EResNotFound("Resource " + resource + " not found");
  form.ReadLayout(ReadFormStream(stream));
  form.ApplyLayoutScaling(Screen->PixelsPerInch());
  form.CheckLayoutLimits();
  form.DoCreate();
  // Only a form that passed every step gets here. Other forms get their windows when first needed.
  if (!mainForm_) {
    mainForm_ = &form;
    form.Handle();
  }
}

// startupFailed_ is separate from terminated_ because an ordinary quit request may also set the
// latter, and that must not stop forms from being created.
void TApplication::StartupFailed(const std::exception& e) {
  ShowException(e);
  startupFailed_ = true;
  exitCode_ = 1;
  terminated_ = true;
}

void TApplication::Run() {
  // With no main form the loop is skipped, as there would be no window whose closing could end it.
  if (mainForm_ && !terminated_) {
    const TShowState launch = WidgetSet().LaunchShowState();
    Guarded([&] { mainForm_->Show(launch); });
    while (!terminated_)
      if (WidgetSet().WaitAndDispatch()) terminated_ = true;
  }
  // The exit procedure: the main form goes, with all its components.
  while (ComponentCount() > 0) DestroyLastComponent();
}

void TApplication::FormDestroyed(TForm& form) {
  if (mainForm_ == &form) mainForm_ = nullptr;
}

// A quit request taken here is gone from the queue, so it is recorded for Run's loop to see.
void TApplication::ProcessMessages() {
  if (WidgetSet().ProcessPendingMessages()) terminated_ = true;
}

int TApplication::MaxMessageNesting() const { return WidgetSet().MaxMessageNesting(); }

// terminated_ stays false until the request is dispatched, so the handler that called this runs to
// its end.
void TApplication::Terminate() { WidgetSet().PostQuitRequest(); }

void TApplication::Minimize() {
  if (mainForm_) WidgetSet().ShowFormWindow(mainForm_->Handle(), TShowState::Minimized);
}

// Called from catch blocks, so nothing may escape from it.
void TApplication::ShowException(const std::exception& e) noexcept {
  try {
    WidgetSet().ShowErrorBox(Title, ErrorBoxText(ExceptionMessage(e)));
  } catch (...) {
    WriteErrorLine(Title.c_str(), e);  // not even the box could be made: its text
  }
}

void TApplication::MenuCommand(int command) {
  Guarded([&] {
    if (TMenuItem* item = FindMenuItem(*this, command)) item->Click();
  });
}

// ---------------------------------------------------------------- start-up

TRunningApplication::TRunningApplication(std::unique_ptr<TWidgetSet> widgetSet) : widgetSet_(std::move(widgetSet)) {
  // The widget set must be installed first: the TScreen and TApplication constructors both call
  // it.
  InstallWidgetSet(widgetSet_.get());
  try {
    RegisterComponentClasses();
    screen_ = std::make_unique<TScreen>();
    Screen = screen_.get();
    application_ = std::make_unique<TApplication>();
    Application = application_.get();
  } catch (...) {
    // A constructor that throws gets no destructor call, so the globals would be left pointing at
    // destroyed objects.
    Stop();
    throw;
  }
}

TRunningApplication::~TRunningApplication() { Stop(); }

// The application goes while the global and the widget set are still there, because each form's
// destructor uses both. A second call finds nothing left to release.
void TRunningApplication::Stop() {
  application_.reset();
  Application = nullptr;
  screen_.reset();
  Screen = nullptr;
  widgetSet_.reset();
  InstallWidgetSet(nullptr);
}

TRunningApplication StartApplication(std::unique_ptr<TWidgetSet> widgetSet) {
  return TRunningApplication(std::move(widgetSet));
}
