// Qt's keys in the virtual-key vocabulary.
#include <gtest/gtest.h>

#include "QtKeys.h"
#include "support/Printing.h"
#include "components/Keys.h"

// Several Qt keys fold into one virtual key: Tab and Backtab, which Qt reports for Shift+Tab, both
// give Tab, and Return and the keypad's Enter both give Return.
TEST(QtKeyTableTest, MapsTheKeysTheToyUsesAndTheOnesItIgnores) {
  // The modifiers are part of the input because the keypad flag can change the result: 7 alone is
  // the character key, 7 with KeypadModifier is Numpad0 + 7. The flag leaves Left as it is, and an
  // unknown key gives None.
  const std::tuple<int, Qt::KeyboardModifiers, TVirtualKey> cases[] = {
      {Qt::Key_Left, Qt::NoModifier, TVirtualKey::Left},
      {Qt::Key_Up, Qt::NoModifier, TVirtualKey::Up},
      {Qt::Key_Right, Qt::ShiftModifier, TVirtualKey::Right},
      {Qt::Key_Down, Qt::NoModifier, TVirtualKey::Down},
      {Qt::Key_F1, Qt::NoModifier, TVirtualKey::F1},
      {Qt::Key_F1, Qt::ControlModifier, TVirtualKey::F1},
      {Qt::Key_F4, Qt::AltModifier, TVirtualKey::F4},
      {Qt::Key_F24, Qt::NoModifier, TVirtualKey::F24},
      {Qt::Key_A, Qt::NoModifier, CharacterKey('A')},
      {Qt::Key_Z, Qt::ShiftModifier, CharacterKey('Z')},
      {Qt::Key_7, Qt::NoModifier, CharacterKey('7')},
      {Qt::Key_7, Qt::KeypadModifier, TVirtualKey::Numpad0 + 7},
      {Qt::Key_Left, Qt::KeypadModifier, TVirtualKey::Left},  // keypad arrows with Num Lock off
      {Qt::Key_Tab, Qt::NoModifier, TVirtualKey::Tab},
      {Qt::Key_Backtab, Qt::ShiftModifier, TVirtualKey::Tab},
      {Qt::Key_Return, Qt::NoModifier, TVirtualKey::Return},
      {Qt::Key_Enter, Qt::KeypadModifier, TVirtualKey::Return},
      {Qt::Key_Escape, Qt::NoModifier, TVirtualKey::Escape},
      {Qt::Key_Space, Qt::NoModifier, TVirtualKey::Space},
      {Qt::Key_Home, Qt::NoModifier, TVirtualKey::Home},
      {Qt::Key_Shift, Qt::ShiftModifier, TVirtualKey::Shift},
      {Qt::Key_Alt, Qt::AltModifier, TVirtualKey::Alt},
      {Qt::Key_unknown, Qt::NoModifier, TVirtualKey::None},
  };
  // The key is printed in hexadecimal, the form in which Qt's own headers list key codes.
  for (const auto& [qtKey, modifiers, vk] : cases)
    EXPECT_EQ(VirtualKeyFromQt(qtKey, modifiers), vk) << "Qt key 0x" << std::hex << qtKey;
}

// The results are compared as whole bit sets, so a stray bit fails as surely as a missing one.
// Between them the three calls cover three modifiers and three buttons.
TEST(QtKeyTableTest, ShiftStateCarriesModifiersAndButtons) {
  EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::AltModifier, Qt::NoButton), ssShift | ssAlt);
  EXPECT_EQ(ShiftStateFromQt(Qt::ControlModifier, Qt::LeftButton | Qt::MiddleButton), ssCtrl | ssLeft | ssMiddle);
  EXPECT_EQ(ShiftStateFromQt(Qt::NoModifier, Qt::RightButton), ssRight);
}
