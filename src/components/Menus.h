// Popup menus and their items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"
#include "WidgetSet.h"

// A shortcut's low byte is the key code; the high bits mark Shift, Ctrl and Alt.
using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
std::string ShortCutToText(TShortCut shortCut);

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);

  std::string Caption;
  TShortCut ShortCut = 0;
  bool Enabled = true;
  bool Visible = true;
  TNotifyEvent OnClick;

  // The number the platform reports when this item is chosen.
  int Command() const { return command_; }
  // The menu line: the caption, then a tab and the shortcut's name if it has one.
  std::string LineText() const;
  // Calls the click handler, if the item is enabled and has one.
  void Click();

  void SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) override;

 private:
  int command_;
};

// The menu item with that command among the components `owner` owns, at any
// depth (the application: its forms, their menu items), or null.
TMenuItem* FindMenuItem(const TComponent& owner, int command);

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  const std::vector<TMenuItem*>& Items() const { return items_; }
  void Add(TMenuItem& item) { items_.push_back(&item); }
  // Shows the menu with its top-left at a screen point and returns when it has
  // closed. The system menu is made on first use; if it cannot be made this
  // throws EOutOfResources.
  void Popup(int x, int y);

  void AddLayoutChild(TComponent& child) override;
  void SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) override;

 private:
  TMenuHandle handle_ = nullptr;
  std::vector<TMenuItem*> items_;
};
