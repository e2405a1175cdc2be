// Start-up of the Qt widget set.
#include "components/Interfaces.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QtWidgetSet.h"

namespace {

// True when DISPLAY names a local X server whose socket accepts a connection,
// or names a display this check cannot judge (a remote one).
bool LocalDisplayReachable(const char* display) {
  if (display[0] != ':') return true;
  const std::string number = std::string(display + 1).substr(0, std::strcspn(display + 1, "."));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return true;
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// Wayland lets no client place its own window, which centring and the shake
// need, so a Wayland session runs the program on XWayland.
void ChooseX11OrExplain() {
  if (std::getenv("QT_QPA_PLATFORM")) return;  // the user chose a platform
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, std::getenv("WAYLAND_DISPLAY")
                             ? "Zorvanta needs an X11 display: this Wayland session offers no XWayland (DISPLAY is not set).\n"
                             : "Zorvanta needs a graphical display: no X11 display was found (DISPLAY is not set).\n");
    std::exit(1);
  }
  if (!LocalDisplayReachable(display)) {
    std::fprintf(stderr, "Zorvanta needs a graphical display: the X11 display %s does not answer.\n", display);
    std::exit(1);
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace

std::unique_ptr<TWidgetSet> CreatePlatformWidgetSet(int& argc, char** argv) {
  ChooseX11OrExplain();
  return std::make_unique<TQtWidgetSet>(argc, argv);
}
