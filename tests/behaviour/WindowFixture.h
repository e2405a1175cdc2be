// The real main window, built from the real embedded layout resource, for
// each test; and ways to look at its sketch surface.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "program/Unit1.h"
#include "support/Printing.h"
#include "support/TestInput.h"
#include "support/TestWidgetSet.h"

class WindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    Ws().Reset();
    Application->CreateForm(ZorvantaWindow);
    ASSERT_NE(ZorvantaWindow, nullptr);
    ASSERT_TRUE(Ws().ErrorBoxes.empty()) << Ws().ErrorBoxes.front();
    W().Show();
    Pump();
    Ws().Moves.clear();
  }

  void TearDown() override {
    delete ZorvantaWindow;
    ZorvantaWindow = nullptr;
    Pump();
    Ws().Reset();
  }

  static TTestWidgetSet& Ws() { return TTestWidgetSet::Get(); }
  static TZorvantaWindow& W() { return *ZorvantaWindow; }
  static TPoint Pen() { return W().PenPoint(); }

  // The sketch surface's size and centre, as the window has them.
  static TSize SurfaceSize() { return {W().Img->Width(), W().Img->Height()}; }
  static int SurfaceArea() { return SurfaceSize().Width * SurfaceSize().Height; }
  static TPoint Centre() { return {SurfaceSize().Width / 2, SurfaceSize().Height / 2}; }

  static TColor Surface(int x, int y) { return W().Img->Picture.Bitmap().Canvas()->Pixel(x, y); }
  // Plain silver all over, as a clear leaves it.
  static bool SurfaceIsBlank() { return CountSurface(clSilver) == SurfaceArea(); }

  // The surface as rows of characters: '.' silver, '#' grey, '?' anything else.
  static std::vector<std::string> SurfaceMap(TRect area) {
    std::vector<std::string> rows;
    for (int y = area.Top; y < area.Bottom; ++y) {
      std::string row;
      for (int x = area.Left; x < area.Right; ++x) {
        const TColor c = Surface(x, y);
        row += c == clSilver ? '.' : c == clGray ? '#' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  static int CountSurface(TColor color) {
    const std::vector<TColor> pixels = SurfacePixels();
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), color));
  }

  static std::vector<TColor> SurfacePixels() {
    std::vector<TColor> pixels;
    for (int y = 0; y < SurfaceSize().Height; ++y)
      for (int x = 0; x < SurfaceSize().Width; ++x) pixels.push_back(Surface(x, y));
    return pixels;
  }

  static void Press(TVirtualKey key, int times = 1, TShiftState shift = 0) {
    for (int i = 0; i < times; ++i) SendKeyDown(W(), key, shift);
  }

  // A press and release of one button at a client point.
  static void Click(TPoint point, TMouseButton button = TMouseButton::mbLeft) {
    SendMouseDown(W(), button, point);
    SendMouseUp(W(), button, point);
  }

  static TPoint MenuButton() {
    const TRect r = W().ImgMenu->BoundsRect();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  // Chooses a menu item the way a user does: release over the Menu button,
  // then the item; its handler runs once the pending messages are handled.
  static void Choose(TMenuItem* item) {
    Ws().ChooseCommand = [item] { return item->Command(); };
    Click(MenuButton());
    Ws().ChooseCommand = nullptr;
    Pump();
  }

  // Runs f once, on the tick reading number `at` counted from now (with the
  // fake clock).
  static void AtTick(std::uint32_t at, std::function<void()> f) {
    const std::uint32_t when = Ws().Now + at;
    Ws().OnTick = [when, f = std::move(f), done = false](std::uint32_t now) mutable {
      if (!done && now == when) {
        done = true;
        f();
      }
    };
  }
};
