// The component classes a layout may name.
#include "Controls.h"
#include "Menus.h"

// The strings are the class names as a layout spells them; each function passes the owner on to
// the constructor.
void RegisterComponentClasses() {
  TComponentFactory::Register("TImage", [](TComponent* owner) { return new TImage(owner); });
  TComponentFactory::Register("TPopupMenu", [](TComponent* owner) { return new TPopupMenu(owner); });
  TComponentFactory::Register("TMenuItem", [](TComponent* owner) { return new TMenuItem(owner); });
}
