// Plain value types shared by the components and the widget sets.
// This header must stay free of names that platform headers define as macros,
// because every widget set includes it next to its native headers.
#pragma once

#include <cstdint>

// Colours are 0x00BBGGRR; a set high bit marks a system colour whose low byte
// is the system's colour index (resolved by the widget set).
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor RGBColor(int r, int g, int b) { return (b << 16) | (g << 8) | r; }
constexpr int RedOf(TColor c) { return c & 0xFF; }
constexpr int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(TColor c) { return (c >> 16) & 0xFF; }
constexpr bool IsSystemColor(TColor c) { return (c & clSystemColor) != 0; }

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Left and Top inclusive, Right and Bottom exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Clamps a wide result to the int range; named so because std::clamp's
// header brings names the platform headers define as macros.
constexpr int SaturatedInt(std::int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int>(v);
}

// Widened, so that no position and size can overflow the far edge.
inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, SaturatedInt(std::int64_t{left} + width), SaturatedInt(std::int64_t{top} + height)};
}

inline TRect Intersection(const TRect& a, const TRect& b) {
  TRect r{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
          a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
  return r.IsEmpty() ? TRect{} : r;
}

// Modifier keys and mouse buttons held, plus the mark of a double-click's second press.
using TShiftState = std::uint16_t;
constexpr TShiftState ssShift = 1 << 0;
constexpr TShiftState ssAlt = 1 << 1;
constexpr TShiftState ssCtrl = 1 << 2;
constexpr TShiftState ssLeft = 1 << 3;
constexpr TShiftState ssRight = 1 << 4;
constexpr TShiftState ssMiddle = 1 << 5;
constexpr TShiftState ssDouble = 1 << 6;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum class TMouseAction { Down, Up, Move };

// One mouse message in the client coordinates of a form window.
struct TMouseMessage {
  TMouseAction Action = TMouseAction::Move;
  TMouseButton Button = TMouseButton::mbLeft;
  TShiftState Shift = 0;
  TPoint Pos;
};

// Cursor identities, as the screen object knows them.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crHandPoint = -21;

enum class TFontStyle : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
using TFontStyles = std::uint8_t;
