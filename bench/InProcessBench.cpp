// In-process costs on the real main window, built from the real embedded
// layout resource on Qt's offscreen platform, watched by the test widget set:
//   - one arrow key, from the key event to the invalidated screen area;
//   - one repaint of the screen area (and of the whole window, for scale);
//   - the shake on a fake clock: the overhead of one jolt beyond its wait,
//     and what nesting costs.
// Counters report what each step invalidated (the test widget set's record of
// every InvalidateArea) and painted, so waste shows up as pixels as well as time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QWidget>
#include <cstdlib>

#include "QtFormWindow.h"
#include "QtWidgetSet.h"
#include "components/Keys.h"
#include "program/Unit1.h"
#include "support/TestInput.h"
#include "support/TestWidgetSet.h"

namespace {

TTestWidgetSet& Ws() { return TTestWidgetSet::Get(); }

long long Pixels(const std::vector<TRect>& areas) {
  long long pixels = 0;
  for (const TRect& r : areas) pixels += static_cast<long long>(r.Width()) * r.Height();
  return pixels;
}

// Counts the paint events of the window and the pixels they cover.
class TPaintCounter : public QObject {
 public:
  long Paints = 0;
  long long PaintedPixels = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++Paints;
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
        PaintedPixels += static_cast<long long>(r.width()) * r.height();
    }
    return false;
  }
};

// The window for one benchmark: made as start-up makes it, shown, settled.
class TWindowScope {
 public:
  TWindowScope() {
    Ws().Reset();
    Application->CreateForm(ZorvantaWindow);
    if (!ZorvantaWindow || !Ws().ErrorBoxes.empty()) std::abort();
    ZorvantaWindow->Show();
    Widget()->installEventFilter(&paints);
    Pump();
    ZorvantaWindow->SetLeft(300);
    ZorvantaWindow->SetTop(200);
    Pump();
    Ws().Moves.clear();
    Ws().Invalidated.clear();
    paints.Paints = 0;
    paints.PaintedPixels = 0;
  }
  ~TWindowScope() {
    Widget()->removeEventFilter(&paints);
    delete ZorvantaWindow;
    ZorvantaWindow = nullptr;
    Pump();
    Ws().Reset();
  }
  static QWidget* Widget() { return TQtWidgetSet::Window(ZorvantaWindow->Handle()); }
  TPaintCounter paints;
};

void PerIteration(benchmark::State& state, const char* name, double total) {
  state.counters[name] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

// One arrow key: the key event through the widget set's translation, the
// handler, the segment on the surface, up to the invalidated screen area.
// Right and Left alternate so the pen stays in the middle of the surface.
void BM_ArrowKey(benchmark::State& state) {
  TWindowScope window;
  bool right = true;
  for (auto _ : state) {
    SendKeyDown(*ZorvantaWindow, right ? TVirtualKey::Right : TVirtualKey::Left);
    right = !right;
  }
  PerIteration(state, "invalidations", static_cast<double>(Ws().Invalidated.size()));
  PerIteration(state, "invalidated_px", static_cast<double>(Pixels(Ws().Invalidated)));
  Pump();
}
BENCHMARK(BM_ArrowKey);

// The key and the paint it causes, as the event loop handles them.
void BM_ArrowKeyAndPaint(benchmark::State& state) {
  TWindowScope window;
  bool right = true;
  for (auto _ : state) {
    SendKeyDown(*ZorvantaWindow, right ? TVirtualKey::Right : TVirtualKey::Left);
    right = !right;
    QApplication::processEvents();
  }
  PerIteration(state, "paints", window.paints.Paints);
  PerIteration(state, "painted_px", static_cast<double>(window.paints.PaintedPixels));
}
BENCHMARK(BM_ArrowKeyAndPaint);

// One repaint of the screen area (the sketch surface's 295 x 207 pixels).
void BM_RepaintScreenArea(benchmark::State& state) {
  TWindowScope window;
  QWidget* widget = TWindowScope::Widget();
  const TImage* img = ZorvantaWindow->Img;
  const QRect area(img->Left(), img->Top(), img->Width(), img->Height());
  for (auto _ : state) widget->repaint(area);
  PerIteration(state, "painted_px", static_cast<double>(window.paints.PaintedPixels));
}
BENCHMARK(BM_RepaintScreenArea);

// The same for the whole window, for scale.
void BM_RepaintWholeWindow(benchmark::State& state) {
  TWindowScope window;
  QWidget* widget = TWindowScope::Widget();
  for (auto _ : state) widget->repaint();
  PerIteration(state, "painted_px", static_cast<double>(window.paints.PaintedPixels));
}
BENCHMARK(BM_RepaintWholeWindow);

// The screen area repainted while it shows a tutorial picture.
void BM_RepaintScreenAreaWithTutorial(benchmark::State& state) {
  TWindowScope window;
  ZorvantaWindow->Demo11Click(ZorvantaWindow);
  Pump();
  QWidget* widget = TWindowScope::Widget();
  const TImage* img = ZorvantaWindow->Img;
  const QRect area(img->Left(), img->Top(), img->Width(), img->Height());
  for (auto _ : state) widget->repaint(area);
}
BENCHMARK(BM_RepaintScreenAreaWithTutorial);

// One shake on a fake clock that steps 9 ms a reading: every wait handles the
// pending messages once and then ends, so the time is what a shake costs
// beyond its 51 waits. Reported per jolt, with the paints it caused.
void BM_ShakeOverheadPerJolt(benchmark::State& state) {
  TWindowScope window;
  Ws().FakeClock = true;
  Ws().Step = 9;
  long jolts = 0;
  for (auto _ : state) {
    ZorvantaWindow->Clear1Click(ZorvantaWindow->Clear1);
    jolts += 51;
    Pump();
  }
  state.SetItemsProcessed(jolts);
  state.counters["time_per_jolt"] = benchmark::Counter(
      static_cast<double>(jolts), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["paints_per_jolt"] = static_cast<double>(window.paints.Paints) / jolts;
  state.counters["painted_px_per_jolt"] = static_cast<double>(window.paints.PaintedPixels) / jolts;
}
BENCHMARK(BM_ShakeOverheadPerJolt)->Unit(benchmark::kMillisecond);

// Nesting: a Clear chosen in the first wait of every shake down to the given
// depth, so depth d runs d whole shakes, one inside the other. Reported per
// jolt: nesting is affordable when that stays flat as the depth grows.
void BM_ShakeNested(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  TWindowScope window;
  Ws().FakeClock = true;
  Ws().Step = 9;
  long jolts = 0;
  for (auto _ : state) {
    int started = 1;
    Ws().OnTick = [&](std::uint32_t) {
      if (started < depth && ZorvantaWindow->ShakeDepthForTest() == started) {
        ++started;
        ZorvantaWindow->Clear1Click(ZorvantaWindow->Clear1);
      }
    };
    ZorvantaWindow->Clear1Click(ZorvantaWindow->Clear1);
    Ws().OnTick = nullptr;
    if (started != depth || ZorvantaWindow->Left() != 300 || ZorvantaWindow->Top() != 200) {
      state.SkipWithError("the nested shakes did not all run or did not restore");
      break;
    }
    jolts += 51L * depth;
    Pump();
  }
  state.SetItemsProcessed(jolts);
  state.counters["time_per_jolt"] = benchmark::Counter(
      static_cast<double>(jolts), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShakeNested)->Arg(1)->Arg(16)->Arg(TZorvantaWindow::MaxShakeDepth)->Unit(benchmark::kMillisecond);

// One shake on the real clock, for its length against the ideal 51 x 10 ms.
void BM_ShakeRealClock(benchmark::State& state) {
  TWindowScope window;
  for (auto _ : state) {
    ZorvantaWindow->Clear1Click(ZorvantaWindow->Clear1);
    Pump();
  }
  state.counters["ideal_ms"] = 510;
}
BENCHMARK(BM_ShakeRealClock)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  {
    const auto application = StartApplication(std::make_unique<TTestWidgetSet>(argc, argv));
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
