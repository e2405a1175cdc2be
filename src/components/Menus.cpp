/*
 * Builds popup menus from menu items and turns a chosen line back into an item. Each item takes a
 * unique command number when constructed; Popup passes the visible items' texts and numbers to the
 * widget set, and FindMenuItem later finds the item by that number so that Click can run its
 * handler.
 */
#include "Menus.h"

#include "Keys.h"
#include "Messages.h"
#include "SysUtils.h"

namespace {
// Commands are numbered across all menus, so a command names one item.
int NextCommand() {
  // Starting at 1 keeps 0, the default of TMenuLine::Command, from naming an item.
  static int next = 1;
  return next++;
}

std::string KeyName(TVirtualKey key) {
  // F1 to F24 are consecutive codes, so 0x74 gives 0x74 - 0x70 + 1 = 5, hence "F5".
  if (key >= TVirtualKey::F1 && key <= TVirtualKey::F24)
    return "F" + std::to_string(key - TVirtualKey::F1 + 1);
  const int code = KeyCode(key);
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string(1, static_cast<char>(code));
  return "";
}
}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
  const std::string key = KeyName(static_cast<TVirtualKey>(shortCut & 0xFF));
  // A key without a name here gives no text at all, even with modifier bits set; 0x4043 gives
  // "Ctrl+C".
  if (key.empty()) return "";
  std::string text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + key;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(NextCommand()) {}

TMenuItem* FindMenuItem(const TComponent& owner, int command) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* component = owner.Component(i);
    if (auto* item = dynamic_cast<TMenuItem*>(component); item && item->Command() == command) return item;
    // Searches the component's own children before its next sibling, so nested owners are covered.
    if (TMenuItem* found = FindMenuItem(*component, command)) return found;
  }
  return nullptr;
}

std::string TMenuItem::LineText() const {
  const std::string shortCut = ShortCutToText(ShortCut);
  return shortCut.empty() ? Caption : Caption + "\t" + shortCut;
}

void TMenuItem::Click() {
  if (Enabled && OnClick) OnClick(this);
}

void TMenuItem::SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) {
  if (name == "Caption") Caption = StringValue(value, name);
  else if (name == "ShortCut") ShortCut = static_cast<TShortCut>(IntValue(value, name));
  else if (name == "Enabled") Enabled = BoolValue(value, name);
  else if (name == "Visible") Visible = BoolValue(value, name);
  else if (name == "OnClick") AssignEvent(OnClick, value, name, context);
  else TComponent::SetProperty(name, value, context);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu() {
  // A menu that was shown must be destroyed while a widget set is installed: WidgetSet() throws
  // without one, and an exception leaving a destructor ends the program.
  if (handle_) WidgetSet().DestroyPopup(handle_);
}

void TPopupMenu::AddLayoutChild(TComponent& child) {
  auto* item = dynamic_cast<TMenuItem*>(&child);
  if (!item) throw EReadError("Invalid stream format: " + child.Name() + " cannot be placed in a menu");
  Add(*item);
}

void TPopupMenu::SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) {
  if (name == "Alignment" || name == "AutoPopup") return;  // the library's defaults are the only ones drawn
  TComponent::SetProperty(name, value, context);
}

void TPopupMenu::Popup(int x, int y) {
  // The native menu is built once and kept, so later changes to the items do not reach it.
  if (!handle_) {
    std::vector<TMenuLine> lines;
    for (const TMenuItem* item : items_)
      if (item->Visible) lines.push_back({item->LineText(), item->Command()});
    handle_ = WidgetSet().CreatePopup(lines);
    if (!handle_) throw EOutOfResources();
  }
  WidgetSet().TrackPopup(handle_, {x, y});
}
