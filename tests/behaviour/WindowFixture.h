// The real main window, built from the real embedded layout resource, for
// each test; and ways to look at its sketch surface.
#pragma once

#include <gtest/gtest.h>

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

  static TColor Surface(int x, int y) { return W().Img->Picture.Bitmap().Canvas()->Pixel(x, y); }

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
    int n = 0;
    for (int y = 0; y < W().Img->Height(); ++y)
      for (int x = 0; x < W().Img->Width(); ++x) n += Surface(x, y) == color;
    return n;
  }

  static std::vector<TColor> SurfacePixels() {
    std::vector<TColor> pixels;
    for (int y = 0; y < W().Img->Height(); ++y)
      for (int x = 0; x < W().Img->Width(); ++x) pixels.push_back(Surface(x, y));
    return pixels;
  }

  static void Press(TVirtualKey key, int times = 1, TShiftState shift = 0) {
    for (int i = 0; i < times; ++i) SendKeyDown(W(), key, shift);
  }

  // Chooses a menu item the way a user does: release over the Menu button,
  // then the item; its handler runs once the pending messages are handled.
  static void Choose(TMenuItem* item) {
    Ws().ChooseCommand = [item] { return item->Command(); };
    SendMouseDown(W(), TMouseButton::mbLeft, {200, 290});
    SendMouseUp(W(), TMouseButton::mbLeft, {200, 290});
    Ws().ChooseCommand = nullptr;
    Pump();
  }
};
