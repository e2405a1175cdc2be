// Virtual-key codes: the one vocabulary of keys every widget set speaks,
// numbered as the Windows platform numbers them. The names are our own, so
// this header goes with any platform header, before or after it.
#pragma once

#include <cstdint>

enum class TVirtualKey : std::uint16_t {
  None = 0,
  Backspace = 0x08,
  Tab = 0x09,
  Return = 0x0D,
  Shift = 0x10,
  Control = 0x11,
  Alt = 0x12,  // the platform's "menu" key
  Pause = 0x13,
  CapsLock = 0x14,
  Escape = 0x1B,
  Space = 0x20,
  PageUp = 0x21,
  PageDown = 0x22,
  End = 0x23,
  Home = 0x24,
  Left = 0x25,
  Up = 0x26,
  Right = 0x27,
  Down = 0x28,
  Insert = 0x2D,
  Delete = 0x2E,
  Digit0 = 0x30,   // '0'..'9' are their own codes
  LetterA = 0x41,  // 'A'..'Z' are their own codes
  Numpad0 = 0x60,
  Multiply = 0x6A,
  Add = 0x6B,
  Subtract = 0x6D,
  Decimal = 0x6E,
  Divide = 0x6F,
  F1 = 0x70,
  F4 = 0x73,
  F24 = 0x87,
  NumLock = 0x90,
  ScrollLock = 0x91,
};

constexpr std::uint16_t KeyCode(TVirtualKey key) { return static_cast<std::uint16_t>(key); }

// The n-th key of a run that starts at `first`: F1 + 4 is F5, Numpad0 + 7 is
// the keypad's 7, LetterA + 25 is Z.
constexpr TVirtualKey operator+(TVirtualKey first, int n) {
  return static_cast<TVirtualKey>(KeyCode(first) + n);
}

// How far `key` lies after `first` in their run: F5 - F1 is 4.
constexpr int operator-(TVirtualKey key, TVirtualKey first) { return KeyCode(key) - KeyCode(first); }

// The key of a digit or a capital letter, whose code is its character.
constexpr TVirtualKey CharacterKey(char digitOrCapital) {
  return static_cast<TVirtualKey>(static_cast<unsigned char>(digitOrCapital));
}
