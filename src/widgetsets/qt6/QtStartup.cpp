// What the process needs before Qt starts: room in its address space, and a
// font cache it can write.
#include "QtStartup.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <QFile>
#include <QStandardPaths>
#include <QString>

namespace {

// True when a folder could be made at `dir` (or is there): the first folder
// on the way that exists is writable.
bool CanKeepFilesAt(std::filesystem::path dir) {
  std::error_code error;
  while (!std::filesystem::exists(dir, error)) {
    if (error || dir == dir.parent_path()) return false;  // a file on the way (HOME=/dev/null), or nothing
    dir = dir.parent_path();
  }
  return std::filesystem::is_directory(dir, error) && access(dir.c_str(), W_OK) == 0;
}

// Fontconfig keeps its cache of the font folders that the system's cache
// lacks or has outdated in the user's cache folder, $XDG_CACHE_HOME or
// ~/.cache. Where there is none to write to (no HOME, a HOME that does not
// exist or is read-only), it reads every such font anew at each start
// ("No writable cache directories"): the cache goes to the user's runtime
// folder, which is the user's own (mode 0700), instead.
void KeepTheFontCacheWritable() {
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::error_code error;
  if (cacheHome && *cacheHome == '/') {
    if (CanKeepFilesAt(std::filesystem::path(cacheHome) / "fontconfig")) return;
  } else if (home && *home && std::filesystem::is_directory(home, error) &&
             CanKeepFilesAt(std::filesystem::path(home) / ".cache" / "fontconfig")) {
    return;
  }
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) setenv("XDG_CACHE_HOME", QFile::encodeName(runtime + QStringLiteral("/cache")).constData(), 1);
}

// Most of the address space a Qt program takes is reservations that it
// never fills: each thread's stack, as large as the stack limit (8 MB by
// default), and each thread's own malloc arena (64 MB). Under a limit on the
// address space (ulimit -v) they run out before anything else does. The
// program's few threads are shallow and rarely allocate: small stacks, and
// the one arena all share.
constexpr std::size_t kThreadStackBytes = 1024 * 1024;

// What the program needs of its address space beyond what it holds when it
// starts, with a margin: the Qt platform plugin and its libraries, fontconfig's
// configuration, the threads, the window's pictures and a copy's picture.
// With less, Qt or fontconfig would end the program by a signal as they fail.
constexpr std::size_t kAddressSpaceNeededBytes = 40u * 1024 * 1024;

// Ends the program with one line when its address space limit (ulimit -v)
// leaves it less than it needs: a reservation of that size is tried.
void CheckAddressSpaceLeft() {
  void* trial = mmap(nullptr, kAddressSpaceNeededBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (trial != MAP_FAILED) {
    munmap(trial, kAddressSpaceNeededBytes);
    return;
  }
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  std::fprintf(stderr, "Zorvanta needs more memory than its address space limit (ulimit -v %llu) leaves it.\n",
               static_cast<unsigned long long>(limit.rlim_cur / 1024));
  std::exit(1);
}

void ReserveLittleAddressSpace() {
  mallopt(M_ARENA_MAX, 1);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  if (pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0) pthread_setattr_default_np(&attributes);
  pthread_attr_destroy(&attributes);
}

}  // namespace

void PrepareProcess() {
  CheckAddressSpaceLeft();
  ReserveLittleAddressSpace();
  KeepTheFontCacheWritable();
}
