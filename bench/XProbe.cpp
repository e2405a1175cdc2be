// A small X client for the whole-process benchmarks (bench/process_bench.py).
//
//   zorvanta_xprobe firstframe X Y RRGGBB TIMEOUT_MS PROGRAM [ARGS...]
//     Starts PROGRAM and polls the root window's pixel (X, Y) until it shows
//     the colour; prints "pid=N first_frame_ms=T", then waits for PROGRAM to
//     end and prints "exit=RC". The pixel must not show the colour before.
//   zorvanta_xprobe watch WINDOW SECONDS
//     Prints "ready", then every change of the window's position on the
//     screen as "T_US X Y" (microseconds since ready) for SECONDS seconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

unsigned long PixelAt(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0ul;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

int FirstFrame(Display* display, int argc, char** argv) {
  if (argc < 7) return 2;
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const unsigned long colour = std::strtoul(argv[4], nullptr, 16);
  const double timeoutMs = std::atof(argv[5]);
  if (PixelAt(display, x, y) == colour) {
    std::fprintf(stderr, "the probe pixel already shows the colour\n");
    return 2;
  }
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[6], argv + 6);
    _exit(127);
  }
  double elapsedMs = 0;
  for (;;) {
    elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (PixelAt(display, x, y) == colour) break;
    if (elapsedMs > timeoutMs) {
      std::printf("pid=%d first_frame_ms=timeout\n", pid);
      std::fflush(stdout);
      elapsedMs = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (elapsedMs >= 0) std::printf("pid=%d first_frame_ms=%.2f\n", pid, elapsedMs);
  std::fflush(stdout);
  int status = 0;
  waitpid(pid, &status, 0);
  std::printf("exit=%d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}

int Watch(Display* display, int argc, char** argv) {
  if (argc < 4) return 2;
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const double seconds = std::atof(argv[3]);
  auto position = [&](int& x, int& y) {
    Window child;
    return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  };
  int lastX = 0, lastY = 0;
  if (!position(lastX, lastY)) return 2;
  std::printf("ready %d %d\n", lastX, lastY);
  std::fflush(stdout);
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    int x = 0, y = 0;
    if (position(x, y) && (x != lastX || y != lastY)) {
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
      std::printf("%lld %d %d\n", static_cast<long long>(us), x, y);
      lastX = x;
      lastY = y;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display || argc < 2) {
    std::fprintf(stderr, "usage: zorvanta_xprobe firstframe|watch ... (needs DISPLAY)\n");
    return 2;
  }
  const std::string mode = argv[1];
  const int result = mode == "firstframe" ? FirstFrame(display, argc, argv) : mode == "watch" ? Watch(display, argc, argv) : 2;
  XCloseDisplay(display);
  return result;
}
