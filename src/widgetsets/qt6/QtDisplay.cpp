// The display the Qt widget set runs on.
#include "QtDisplay.h"

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace {

// How long an X server may take to answer a new connection before the
// program gives up on it.
constexpr std::chrono::milliseconds kDisplayAnswerDeadline{5000};

// What became of the trial connection to the display.
struct TDisplayTrial {
  bool Answered = false;  // the server answered within the deadline
  int Error = 0;          // xcb's connection error, 0 when the connection stands
  std::string Reason;     // what the server said when it refused
};

// The trial connection, made on a thread of its own, and its answer.
struct TAttempt {
  std::mutex Lock;
  std::condition_variable Done;
  std::optional<int> Error;
};

void Attempt(const char* display, const std::shared_ptr<TAttempt>& attempt) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(display, &screen);
  int status = xcb_connection_has_error(connection);
  if (!status && screen >= xcb_setup_roots_length(xcb_get_setup(connection))) status = XCB_CONN_CLOSED_INVALID_SCREEN;
  xcb_disconnect(connection);
  const std::lock_guard<std::mutex> lock(attempt->Lock);
  attempt->Error = status;
  attempt->Done.notify_one();
}

// Connects to the display on a thread of its own, which the deadline can
// leave behind however the server behaves (the program then ends). libxcb
// writes a refusal's reason to stderr, so stderr is a pipe meanwhile and its
// text is the reason. Nothing else runs yet to write there.
TDisplayTrial TryDisplay(const char* display) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {true, 0, {}};  // no way to try: leave it to Qt
  const int stderrFd = dup(STDERR_FILENO);
  dup2(pipeFds[1], STDERR_FILENO);
  close(pipeFds[1]);
  const auto restoreStderr = [&] {  // the pipe's last writer goes with it
    dup2(stderrFd, STDERR_FILENO);
    close(stderrFd);
  };
  // Not std::future: its call_once reaches libstdc++'s thread-local state,
  // which would make the program need the dynamic loader by name.
  auto attempt = std::make_shared<TAttempt>();
  try {
    std::thread(Attempt, display, attempt).detach();
  } catch (const std::system_error&) {  // no thread to be had: leave the display to Qt
    restoreStderr();
    close(pipeFds[0]);
    return {true, 0, {}};
  }
  TDisplayTrial trial;
  {
    std::unique_lock<std::mutex> lock(attempt->Lock);
    trial.Answered = attempt->Done.wait_for(lock, kDisplayAnswerDeadline, [&] { return attempt->Error.has_value(); });
    if (trial.Answered) trial.Error = *attempt->Error;
  }
  restoreStderr();
  if (trial.Answered) {
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
      if (got > 0) trial.Reason.append(buffer, static_cast<size_t>(got));
  }
  close(pipeFds[0]);
  return trial;
}

// Why a display cannot be used, in the user's words; empty when it can.
std::string DisplayProblem(const char* display) {
  const TDisplayTrial trial = TryDisplay(display);
  if (!trial.Answered) return "does not answer";
  switch (trial.Error) {
    case 0: return {};
    case XCB_CONN_CLOSED_PARSE_ERR: return "is not a display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "has no such screen";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: throw std::bad_alloc();
    default: break;
  }
  std::string reason = trial.Reason.substr(0, trial.Reason.find_first_of("\r\n"));
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  return reason.empty() ? "cannot be reached" : "refused the connection (" + reason + ")";
}

[[noreturn]] void ExitNeeding(const std::string& what) {
  std::fprintf(stderr, "Zorvanta needs %s.\n", what.c_str());
  std::exit(1);
}

// Qt's platform list: the X11 one, or none chosen yet.
bool PlatformIsX11(const char* platform) {
  return !platform || (std::strncmp(platform, "xcb", 3) == 0 && (platform[3] == '\0' || platform[3] == ';'));
}

// Wayland lets no client place its own window, which centring and the shake
// need, so a Wayland session runs the program on XWayland. Whichever way the
// program reaches X, the X library judges the display before Qt meets it.
// Qt's platform list names Wayland first.
bool PlatformIsWayland(const char* platform) { return platform && std::strncmp(platform, "wayland", 7) == 0; }

void ChooseX11OrExplain() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (PlatformIsWayland(platform)) {
    std::fprintf(stderr,
                 "Zorvanta: on Wayland (QT_QPA_PLATFORM=%s) the window cannot be centred, dragged by its frame or "
                 "shaken; without QT_QPA_PLATFORM it runs on XWayland, where all of it works.\n",
                 platform);
  }
  if (!PlatformIsX11(platform)) return;  // the user chose another platform
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    ExitNeeding(std::getenv("WAYLAND_DISPLAY")
                    ? "an X11 display: this Wayland session offers no XWayland (DISPLAY is not set)"
                    : "a graphical display: no X11 display was found (DISPLAY is not set)");
  }
  const std::string problem = DisplayProblem(display);
  if (!problem.empty()) ExitNeeding(std::string("a graphical display: the X11 display ") + display + " " + problem);
  if (!platform) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

QtMessageHandler qtMessages = nullptr;

// Qt's X11 platform says so when the connection to the X server breaks
// (killed, ended with the session, or this client killed), then exits on its
// own. The program says it in one line and ends at once: with no display,
// nothing is left to show or to save, and no destructor need run.
void EndOnLostDisplayOrFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "Zorvanta lost its display: the connection to the X11 display %s broke.\n",
                 display ? display : "");
    std::_Exit(1);
  }
  // Qt gives up this way when the platform asked for cannot start (a plugin
  // that is not installed, say): said as Qt says it, then exit 1, not abort.
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::_Exit(1);
  }
  qtMessages(type, context, message);
}

// A write to an X server that has just gone would otherwise end the program
// by SIGPIPE; ignored, the write fails, the X library marks the connection
// broken and Qt reports it, which ends the program with its one line.
void FailWritesToAClosedDisplay() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace

void PrepareDisplay() {
  FailWritesToAClosedDisplay();
  ChooseX11OrExplain();
  qtMessages = qInstallMessageHandler(EndOnLostDisplayOrFatal);
}
