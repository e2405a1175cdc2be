// Qt's keys in the virtual-key vocabulary.
#include <gtest/gtest.h>

#include "QtKeys.h"
#include "components/Keys.h"

TEST(QtKeyTableTest, MapsTheKeysTheToyUsesAndTheOnesItIgnores) {
  const std::tuple<int, Qt::KeyboardModifiers, std::uint16_t> cases[] = {
      {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
      {Qt::Key_Up, Qt::NoModifier, VK_UP},
      {Qt::Key_Right, Qt::ShiftModifier, VK_RIGHT},
      {Qt::Key_Down, Qt::NoModifier, VK_DOWN},
      {Qt::Key_F1, Qt::NoModifier, VK_F1},
      {Qt::Key_F1, Qt::ControlModifier, VK_F1},
      {Qt::Key_F4, Qt::AltModifier, VK_F4},
      {Qt::Key_F24, Qt::NoModifier, VK_F24},
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
      {Qt::Key_Left, Qt::KeypadModifier, VK_LEFT},  // keypad arrows with Num Lock off
      {Qt::Key_Tab, Qt::NoModifier, VK_TAB},
      {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
      {Qt::Key_Space, Qt::NoModifier, VK_SPACE},
      {Qt::Key_Home, Qt::NoModifier, VK_HOME},
      {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
      {Qt::Key_Alt, Qt::AltModifier, VK_MENU},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const auto& [qtKey, modifiers, vk] : cases)
    EXPECT_EQ(VirtualKeyFromQt(qtKey, modifiers), vk) << "Qt key 0x" << std::hex << qtKey;
}

TEST(QtKeyTableTest, ShiftStateCarriesModifiersAndButtons) {
  EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::AltModifier, Qt::NoButton), ssShift | ssAlt);
  EXPECT_EQ(ShiftStateFromQt(Qt::ControlModifier, Qt::LeftButton | Qt::MiddleButton), ssCtrl | ssLeft | ssMiddle);
  EXPECT_EQ(ShiftStateFromQt(Qt::NoModifier, Qt::RightButton), ssRight);
}
