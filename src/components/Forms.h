// Forms, the application object and the screen object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "WidgetSet.h"

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };

// A top-level window with lightweight controls painted on it.
class TForm : public TComponent, private TWindowSink, private TPropertyContext {
 public:
  TForm(TComponent* owner, const TPublishedTable& published);
  ~TForm() override;

  const std::string& ClassName() const { return published_.ClassName; }

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  // Moves the window at once when the value differs; the same value does nothing.
  void SetLeft(int left);
  void SetTop(int top);
  // Borderless: the client area is the whole window.
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientSize(int width, int height);

  TColor Color = clBtnFaceDefault;
  std::string Caption;
  TFont Font;
  TCursor Cursor = crDefault;
  TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
  TPosition Position = TPosition::poDesigned;
  int DesignPixelsPerInch = 96;
  int DesignTextHeight = 13;
  bool Scaled = true;
  bool Visible = false;

  TNotifyEvent OnCreate;
  TKeyEvent OnKeyDown;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  TWindowHandle Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void Show(TShowState state = TShowState::Normal);
  // Asks whether the window may close (nothing refuses here); the main form's
  // close ends the application.
  void Close();
  // Hands a message to the form's own message handling, synchronously.
  std::intptr_t Perform(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

  const std::vector<TControl*>& Controls() const { return controls_; }
  // The topmost visible, enabled control at a client point, or null for the form.
  TControl* ControlAtPos(TPoint point) const;
  // The cursor shown at a client point.
  TCursor CursorAtPos(TPoint point) const;
  void InvalidateRect(const TRect& area);

  // Creation from the layout: read, scale, check, then the creation event.
  void ReadLayout(const TFormObject& root);
  void ApplyLayoutScaling(int screenPixelsPerInch);
  // Every control and the window, as scaled, within the coordinates a window
  // system holds and the pictures that can be made (surfaces, the window and
  // its copy); else the damaged layout's EReadError.
  void CheckLayoutLimits() const;
  void DoCreate();

  void SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) override;
  void AddLayoutChild(TComponent& child) override;

  // Kept up to date by TControl::SetParent.
  void InsertControl(TControl& control);
  void RemoveControl(TControl& control);

  static constexpr TColor clBtnFaceDefault = clSystemColor | 15;

 private:
  void ReadChildren(TComponent& parent, const TFormObject& object);
  void SetBoundsRect(const TRect& bounds);
  void PlaceAtFirstShowing();
  void DeliverMouse(TControl* target, const TMouseMessage& message);
  std::vector<TAccessibleControl> AccessibleControls() const;

  // TWindowSink
  bool KeyDown(TVirtualKey key, TShiftState shift) override;
  void Mouse(const TMouseMessage& message) override;
  void Paint(TPaintDevice& device, const TRect& dirty) override;
  void BoundsChanged(const TRect& bounds) override;
  void AboutToShow() override;
  void CloseRequested() override;
  void CaptureLost() override;

  // TPropertyContext
  TMethod FindMethod(const std::string& name) override;

  const TPublishedTable& published_;
  TRect bounds_;
  TWindowHandle handle_ = nullptr;
  bool shownBefore_ = false;
  std::vector<TControl*> controls_;
  bool captured_ = false;
  TControl* captureControl_ = nullptr;  // null while the form holds the capture
  TCursor shownCursor_ = crDefault - 1000;
};

class TScreen {
 public:
  TScreen();
  int Width() const;
  int Height() const;
  // Read once, when the program starts.
  int PixelsPerInch() const { return pixelsPerInch_; }

 private:
  int pixelsPerInch_;
};

class TApplication : public TComponent, public TApplicationSink {
 public:
  TApplication();
  ~TApplication() override;

  std::string Title;
  TForm* MainForm() const { return mainForm_; }
  bool Terminated() const { return terminated_; }
  int ExitCode() const { return exitCode_; }

  void Initialize() {}
  // Creates a form of the given class from its layout resource; nothing once
  // start-up has failed.
  template <class TFormClass>
  void CreateForm(TFormClass*& reference) {
    if (startupFailed_) return;
    try {
      reference = new TFormClass(this);
      // The application owns the form, built or not: it goes with the application.
      InsertComponent(std::unique_ptr<TComponent>(reference));
      InitializeForm(*reference);
    } catch (const std::exception& e) {
      StartupFailed(e);
    }
  }
  // Shows the main form and runs the message loop until the quit request.
  void Run();
  // Dispatches every pending message; a quit request marks the application
  // as terminating.
  void ProcessMessages();
  // How deep ProcessMessages may nest on this platform's stack.
  int MaxMessageNesting() const;
  void Terminate();
  void Minimize();
  void FormDestroyed(TForm& form);

  // The standard error box: error icon, OK, the application's title as caption.
  void ShowException(const std::exception& e) noexcept;
  // Runs an event handler; a failure in it goes to the error box.
  template <class F>
  void Guarded(F&& handler) {
    try {
      handler();
    } catch (const std::exception& e) {
      ShowException(e);
    }
  }

 private:
  void InitializeForm(TForm& form);
  void StartupFailed(const std::exception& e);

 public:
  void MenuCommand(int command) override;

 private:

  TForm* mainForm_ = nullptr;
  bool startupFailed_ = false;
  bool terminated_ = false;
  int exitCode_ = 0;
};

extern TApplication* Application;
extern TScreen* Screen;

// The running application, held by main: it installs the widget set and
// makes the Screen and Application objects; when it goes, before main
// returns, the Application goes with every form it owns, then the Screen,
// then the widget set they use.
class TRunningApplication {
 public:
  explicit TRunningApplication(std::unique_ptr<TWidgetSet> widgetSet);
  ~TRunningApplication();
  TRunningApplication(const TRunningApplication&) = delete;
  TRunningApplication& operator=(const TRunningApplication&) = delete;

 private:
  void Stop();

  std::unique_ptr<TWidgetSet> widgetSet_;
  std::unique_ptr<TScreen> screen_;
  std::unique_ptr<TApplication> application_;
};

// The one start-up of the component library, for the program and for every
// other host of the real window (tests, benchmarks): the platform's widget
// set, then the application objects.
[[nodiscard]] TRunningApplication StartApplication(std::unique_ptr<TWidgetSet> widgetSet);

// The resource that holds the layout of a form class: its name in capitals.
std::string LayoutResourceName(const std::string& className);
