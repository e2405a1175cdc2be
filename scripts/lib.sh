# Shared by the project's scripts: running as root, the Debian packages each
# kind of work needs and installing them, configuring and building, a private
# X server, and how a part of the test command records its results.

# ---------------------------------------------------------------- root

# Runs a command as root: as it is when root already, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo -- "$@"
  else
    echo "FAILED: '$*' needs root: run as root, or as a user who may use sudo" >&2
    return 1
  fi
}

# ---------------------------------------------------------------- packages

# What building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libfontconfig-dev libxcb1-dev fonts-dejavu-core googletest libgtest-dev)
# What building and checking the Debian package needs (dpkg-buildpackage, which
# wants build-essential, and fakeroot when not root; lintian).
PACKAGING_PACKAGES=(dpkg-dev debhelper build-essential fakeroot lintian)
# A private X desktop with a window manager, real input, screenshots and the
# clipboard, its monitor and resources set (xrandr, xrdb), a private session
# bus with the accessibility bus, and the Python that drives them: the
# end-to-end, soak and Wine tests and the benchmarks.
DESKTOP_TEST_PACKAGES=(xvfb xauth openbox xdotool wmctrl xclip imagemagick x11-utils x11-xserver-utils
  dbus-daemon dbus-bin at-spi2-core python3 python3-pytest python3-pil python3-gi python3-xlib
  python3-pyatspi)
# A Wayland session for the desktop tests: KDE's compositor with XWayland, a
# Wayland client that reads the clipboard, and Qt's Wayland platform.
WAYLAND_TEST_PACKAGES=(kwin-wayland xwayland wl-clipboard qt6-wayland)
# What the package test checks the desktop entry, the metainfo, the icons and
# the manual page with, and lists the source tree with.
PACKAGE_TEST_PACKAGES=(desktop-file-utils appstream hicolor-icon-theme man-db git)
# The fuzzers: clang with libFuzzer and the sanitizers' runtimes.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The Windows program: the cross compiler (googletest's sources are cross-built too).
WIN32_PACKAGES=(g++-mingw-w64-i686 googletest)
# Its installer: makensis.
INSTALLER_PACKAGES=(nsis)
# What reads Zorvanta.exe's resources back (wrestool, icotool) and the tests that check them.
WIN32_CHECK_PACKAGES=(icoutils python3 python3-pytest python3-pil)
# Wine, 32-bit (an i386 package), with Wine's own fonts: only a Recommends of
# Wine's libraries, but a new prefix needs them ("MS Sans Serif").
WINE_PACKAGES=(wine wine32 fonts-wine)
# A 64-bit prefix, as most Wine users have, runs the 32-bit program beside 64-bit Wine (WoW64).
WINE64_PACKAGES=(wine64)
# The web program: Emscripten (its optimiser runs under Debian's node modules).
WEB_PACKAGES=(emscripten)
# Its tests, in three engines on the private X desktop: Chromium and its
# driver; Firefox ESR, asked over its own WebDriver BiDi socket (Debian has no
# geckodriver) with a websocket client; WebKitGTK's driver and MiniBrowser,
# the browser that libwebkit2gtk-4.1-0 ships for it. Selenium for the drivers.
WEB_TEST_PACKAGES=(chromium chromium-driver firefox-esr python3-websocket webkit2gtk-driver libwebkit2gtk-4.1-0
  python3-selenium)
# npm, for the accessibility checker the web tests take from the npm registry
# (tests/e2e/axe): Debian's, where no npm is on PATH already.
NPM_PACKAGES=(npm)

APT_GET=(apt-get -o DPkg::Lock::Timeout=600)

# Reads the package lists once in a run (again after an architecture is
# added). The test command's parts share the stamp file it names in
# ZORVANTA_APT_STAMP, so one run of it reads them once.
apt_update() {
  [ -n "${ZORVANTA_APT_UPDATED:-}" ] && return 0
  [ -n "${ZORVANTA_APT_STAMP:-}" ] && [ -e "$ZORVANTA_APT_STAMP" ] && return 0
  as_root "${APT_GET[@]}" update -qq || { echo "FAILED: apt-get update" >&2; return 1; }
  ZORVANTA_APT_UPDATED=1
  [ -z "${ZORVANTA_APT_STAMP:-}" ] || touch "$ZORVANTA_APT_STAMP"
}

# Installs the named Debian packages that are not installed yet, without their
# Recommends (the lists above name what the tests need). Does nothing when all
# are there; says which packages failed when apt-get does.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  apt_update || return 1
  as_root env DEBIAN_FRONTEND=noninteractive "${APT_GET[@]}" install -y -qq --no-install-recommends "${missing[@]}" ||
    { echo "FAILED: apt-get could not install ${missing[*]}" >&2; return 1; }
}

# Debian's wine32 is an i386 package: the architecture must be known to apt.
ensure_i386_architecture() {
  [ "$(dpkg --print-architecture)" = i386 ] && return 0
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  echo "Adding the i386 architecture to dpkg"
  as_root dpkg --add-architecture i386 || return 1
  ZORVANTA_APT_UPDATED=""
  rm -f "${ZORVANTA_APT_STAMP:-}"
  apt_update
}

# The locales the tests start the programs in: Turkish and Azerbaijani, whose
# "i" the C library upper-cases to "İ", not "I" (from Debian's locales).
TEST_LOCALES=(tr_TR.UTF-8 az_AZ.UTF-8)

# Generates the named UTF-8 locales that are missing. They are listed in
# /etc/locale.gen as Debian keeps them, so that a later locale-gen (an upgrade
# of locales) keeps them too.
ensure_locales() {
  local missing=() name
  for name in "$@"; do
    [ "$(LC_ALL=$name locale charmap 2>/dev/null)" = UTF-8 ] || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  ensure_packages locales || return 1
  echo "Generating locales: ${missing[*]}"
  for name in "${missing[@]}"; do
    grep -qx "$name UTF-8" /etc/locale.gen 2>/dev/null || echo "$name UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  done
  as_root locale-gen --keep-existing >/dev/null || { echo "FAILED: locale-gen could not make ${missing[*]}" >&2; return 1; }
}

# ---------------------------------------------------------------- building

# Under CI a new compiler warning in the project's own code fails its build:
# prints the CMake flag for a build of the project (SOURCE), nothing otherwise.
strict_warnings() {
  [ -n "${CI:-}" ] && [ "$1" = "$ROOT" ] && echo "-DZORVANTA_WERROR=ON"
  return 0
}

# configure_and_build [-S SOURCE] [--target TARGET]... BUILD_DIR [CMAKE_ARGS...]
# Configures (with Ninja, unless the folder already has a build of its own
# kind) and builds; the source is the project unless -S names another.
configure_and_build() {
  local source=$ROOT targets=() generator=()
  while [ $# -gt 0 ]; do
    case $1 in
      -S) source=$2; shift 2 ;;
      --target) targets+=("$2"); shift 2 ;;
      *) break ;;
    esac
  done
  local build_dir=$1
  shift
  [ -e "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$source" -B "$build_dir" "${generator[@]}" $(strict_warnings "$source") "$@" >/dev/null &&
    cmake --build "$build_dir" ${targets[@]+--target "${targets[@]}"}
}

# ---------------------------------------------------------------- X server

# Starts a private X server on a display number it picks itself (-displayfd),
# so parallel runs never collide; exports DISPLAY and sets XVFB_PID.
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    if [ -s "$number_file" ]; then
      DISPLAY=":$(head -n1 "$number_file")"
      export DISPLAY
      rm -f "$number_file"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  return 1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; then
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  XVFB_PID=""
}

# ---------------------------------------------------------------- results
# scripts/test.sh runs each part with ZORVANTA_REPORTS naming a folder of its
# own; the part leaves its runners' XML reports there and scripts/results.py
# counts them. Run alone, a part keeps them in build-reports/<part>.

PYTHON=/usr/bin/python3
RESULTS=$ROOT/scripts/results.py

in_ci() {
  case ${CI:-} in "" | 0 | false) return 1 ;; *) return 0 ;; esac
}

# begin_part NAME: where this part's reports go.
begin_part() {
  PART=$1
  if [ -z "${ZORVANTA_REPORTS:-}" ]; then
    ZORVANTA_REPORTS=$ROOT/build-reports/$PART
    rm -rf "$ZORVANTA_REPORTS"
  fi
  export ZORVANTA_REPORTS
  mkdir -p "$ZORVANTA_REPORTS"
}

# A part, or some of its tests, cannot run on this machine. Under CI that is a
# failure: the part ends here with the reason. Elsewhere it is a skip that the
# closing summary names with its reason, and the part goes on without them.
cannot_run() {
  echo "$*" >>"$ZORVANTA_REPORTS/not-run"
  if in_ci; then
    echo "FAILED: $PART cannot run under CI: $*"
    exit 1
  fi
  echo "SKIPPED ($PART): $*"
}

# record_case NAME passed|failed|skipped SECONDS [MESSAGE]: a step that has no
# runner of its own, recorded as one case.
record_case() {
  local slug
  slug=$(tr -c 'A-Za-z0-9\n' '-' <<<"$1" | tr -s '-')
  "$PYTHON" "$RESULTS" record "$ZORVANTA_REPORTS/step-$slug.xml" "$@"
}

# test_step NAME COMMAND...: runs a check that is one test and records it.
test_step() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  if "$@"; then
    record_case "$name" passed $((SECONDS - start))
  else
    echo "FAILED: $name"
    record_case "$name" failed $((SECONDS - start)) "failed (see the output above)"
    return 1
  fi
}

# build_step NAME COMMAND...: a build is no test; only a failing one is
# recorded, as one failure that names it.
build_step() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@" && return 0
  echo "FAILED: $name"
  record_case "$name" failed $((SECONDS - start)) "the build failed (see the output above)"
  return 1
}

# runner_done NAME STATUS REPORT: after a runner that wrote REPORT, a failure
# of its own when it failed and its report does not say so (a crash, a timeout).
runner_done() {
  "$PYTHON" "$RESULTS" runner "$3" "$1" "$2"
}

# run_ctest BUILD_DIR REPORT TIMEOUT: a build folder's ctest, with its report.
run_ctest() {
  local status=0
  echo "== ctest in $1"
  (cd "$1" && ctest --output-on-failure --timeout "$3" -j "$(nproc)" --output-junit "$2") || status=$?
  runner_done "ctest ($1)" $status "$2"
  return $status
}

# run_pytest NAME REPORT TIMEOUT [env VAR=VALUE...] [PYTEST_ARGS...]: pytest
# over the files or folders named, by default the end-to-end tests
# (tests/e2e), as a runner of its own with its report.
run_pytest() {
  local name=$1 report=$2 limit=$3 status=0
  shift 3
  local environment=()
  if [ "${1:-}" = env ]; then
    shift
    while [ $# -gt 0 ] && [[ $1 == *=* ]]; do environment+=("$1"); shift; done
  fi
  [ $# -gt 0 ] || set -- "$ROOT/tests/e2e"
  echo "== $name"
  env ${environment[@]+"${environment[@]}"} timeout "$limit" "$PYTHON" -m pytest -q -p no:cacheprovider \
    --junitxml="$report" "$@" || status=$?
  runner_done "$name" $status "$report"
  return $status
}

# This part's count, from its reports.
part_count() {
  "$PYTHON" "$RESULTS" count "$ZORVANTA_REPORTS" "$PART"
}
