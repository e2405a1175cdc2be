#include "QtAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <vector>

#include "QtFormWindow.h"
#include "QtGraphics.h"

namespace {

// The form window the open command menu belongs to: the active one, since a
// popup takes the keyboard but leaves the activation where it was.
TQtFormWindow* MenuOpener() { return dynamic_cast<TQtFormWindow*>(QApplication::activeWindow()); }

QMenu* OpenMenuOf(const QWidget* window) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu && MenuOpener() == window ? menu : nullptr;
}

// A part of the interface with no object of its own, and so no children.
class TLeafAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// One control of a form window, a picture or a button, as its form describes
// it. Controls have no widgets: each is given an object of its own, a child
// of the window, so that Qt frees the description with the window.
class TControlAccessible : public TLeafAccessible {
 public:
  TControlAccessible(TQtFormWindow* window, const TAccessibleControl& control)
      : part_(new QObject(window)), window_(window), control_(control) {}

  bool isValid() const override { return !window_.isNull(); }
  QObject* object() const override { return part_; }
  QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_.data()); }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? QString::fromStdString(control_.Name) : QString();
  }
  QRect rect() const override {
    return window_ ? QtRect(control_.Bounds).translated(window_->mapToGlobal(QPoint(0, 0))) : QRect();
  }
  QAccessible::Role role() const override {
    return control_.Role == TAccessibleRole::Button ? QAccessible::Button : QAccessible::Graphic;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !window_ || !window_->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    const bool button = control_.Role == TAccessibleRole::Button;
    return type == QAccessible::ActionInterface && button ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction() || !window_) return;
    const TRect& b = control_.Bounds;
    const TPoint centre{b.Left + b.Width() / 2, b.Top + b.Height() / 2};
    // A click of its own, later: the press may open the modal command menu,
    // and the assistive technology waits for this call to return.
    TQtFormWindow* window = window_.data();
    QMetaObject::invokeMethod(window, [window, centre] { window->Click(centre); }, Qt::QueuedConnection);
  }

 private:
  QObject* part_;
  QPointer<TQtFormWindow> window_;
  TAccessibleControl control_;
};

// A form window: a frame with its controls and, while open, its command menu.
class TFormAccessible : public QAccessibleWidget {
 public:
  explicit TFormAccessible(TQtFormWindow* window) : QAccessibleWidget(window, QAccessible::Window) {
    for (const TAccessibleControl& control : window->AccessibleControls())
      controls_.push_back(QAccessible::registerAccessibleInterface(new TControlAccessible(window, control)));
  }

  int childCount() const override { return int(controls_.size()) + (Menu() ? 1 : 0); }
  QAccessibleInterface* child(int index) const override {
    if (index >= 0 && index < int(controls_.size())) return QAccessible::accessibleInterface(controls_[index]);
    QMenu* menu = Menu();
    return menu && index == int(controls_.size()) ? QAccessible::queryAccessibleInterface(menu) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (QAccessible::accessibleInterface(controls_[i]) == child) return int(i);
    QMenu* menu = Menu();
    return menu && child && child->object() == menu ? int(controls_.size()) : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = childCount() - 1; i >= 0; --i)  // the menu first, then the topmost control
      if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
    return nullptr;
  }

 private:
  QMenu* Menu() const { return OpenMenuOf(widget()); }

  std::vector<QAccessible::Id> controls_;
};

// The command menu, which belongs to the form window that opened it.
class TMenuAccessible : public QAccessibleWidget {
 public:
  explicit TMenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

  QAccessibleInterface* parent() const override {
    if (TQtFormWindow* opener = MenuOpener()) return QAccessible::queryAccessibleInterface(opener);
    return QAccessibleWidget::parent();
  }
  int childCount() const override { return int(Menu()->actions().size()); }
  QAccessibleInterface* child(int index) const override {
    return QAccessible::queryAccessibleInterface(Menu()->actions().value(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child ? int(Menu()->actions().indexOf(qobject_cast<QAction*>(child->object()))) : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    return QAccessible::queryAccessibleInterface(Menu()->actionAt(Menu()->mapFromGlobal(QPoint(x, y))));
  }

 private:
  QMenu* Menu() const { return static_cast<QMenu*>(widget()); }
};

// A line of the command menu. Its text is the caption, then a tab and the
// shortcut's name when it has one ("Help\tF1"): the caption names the item and
// the shortcut is its key binding, though only a label, as on the screen.
class TMenuLineAccessible : public TLeafAccessible {
 public:
  explicit TMenuLineAccessible(QAction* action) : action_(action) {}

  bool isValid() const override { return action_ && Menu(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return Menu() ? Menu()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Menu()); }
  QString text(QAccessible::Text t) const override {
    if (!action_) return {};
    if (t == QAccessible::Name) return action_->text().section(QLatin1Char('\t'), 0, 0);
    if (t == QAccessible::Accelerator) return action_->text().section(QLatin1Char('\t'), 1);
    return {};
  }
  QRect rect() const override {
    QMenu* menu = Menu();
    if (!menu) return {};
    const QRect r = menu->actionGeometry(action_);
    return {menu->mapToGlobal(r.topLeft()), r.size()};
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    QMenu* menu = Menu();
    s.invisible = !menu || !menu->isVisible();
    s.focusable = true;
    s.focused = menu && menu->activeAction() == action_;
    s.disabled = !action_ || !action_->isEnabled();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    QMenu* menu = Menu();
    if (name != pressAction() || !menu || !action_->isEnabled()) return;
    // Chosen as the keyboard chooses: the line made current, then Return.
    menu->setActiveAction(action_);
    QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  }
  QStringList keyBindingsForAction(const QString&) const override {
    const QString shortcut = text(QAccessible::Accelerator);
    return shortcut.isEmpty() ? QStringList() : QStringList{shortcut};
  }

 private:
  QMenu* Menu() const { return action_ ? qobject_cast<QMenu*>(action_->parent()) : nullptr; }

  QPointer<QAction> action_;
};

QAccessibleInterface* Describe(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<TQtFormWindow*>(object)) return new TFormAccessible(window);
  if (auto* menu = qobject_cast<QMenu*>(object)) return new TMenuAccessible(menu);
  if (auto* action = qobject_cast<QAction*>(object); action && qobject_cast<QMenu*>(action->parent()))
    return new TMenuLineAccessible(action);
  return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(&Describe); }
