#!/usr/bin/env bash
# The Windows program: installs the cross compiler and Wine, cross-builds
# build-win32/Zorvanta.exe and the test programs, checks the executable, runs
# the unit and behaviour tests under Wine, then the end-to-end tests against
# Zorvanta.exe under Wine on a private X server with a window manager.
# Where the compiler or Wine cannot be had it says why the Windows tests were
# skipped and exits 0; a failing build or test exits 1.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

BUILD="$ROOT/build-win32"
HOST_BUILD="$ROOT/build"
TOOLCHAIN="$ROOT/cmake/mingw-w64-i686.cmake"
PYTHON=/usr/bin/python3
WIN32_PACKAGES=(g++-mingw-w64-i686 googletest)  # with lib.sh's BUILD_PACKAGES for the native formconv
WINE_PACKAGES=(wine wine32 xvfb xauth openbox xdotool xclip wmctrl imagemagick x11-utils python3 python3-pytest
               python3-pil)

passed=0
failed=0
skipped=0
XVFB_PID=""
export WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="winemenubuilder.exe=d"
WINEPREFIX=$(mktemp -d /tmp/zorvanta-wine.XXXXXX)
export WINEPREFIX

cleanup() {
  [ -e "$WINEPREFIX/system.reg" ] && wineserver --kill >/dev/null 2>&1
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

skip() {
  echo "Windows tests skipped: $*"
  exit 0
}

# Debian's wine32 is an i386 package: the architecture must be known to apt.
install_packages() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  if ! dpkg --print-foreign-architectures | grep -qx i386 && [ "$(dpkg --print-architecture)" != i386 ]; then
    "${sudo[@]}" dpkg --add-architecture i386 || return 1
    "${sudo[@]}" apt-get update -qq || return 1
  fi
  ensure_packages "$@"
}

# Counts one gtest program's results from its closing lines.
count_gtest() {
  local log=$1 status=$2 ran ok skip
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran.*/\1/p' "$log" | tail -1)
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}.*/\1/p' "$log" | tail -1)
  skip=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below.*/\1/p' "$log" | tail -1)
  if [ -z "$ran" ]; then  # it did not get to the end
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + ${ok:-0}))
  skipped=$((skipped + ${skip:-0}))
  failed=$((failed + ran - ${ok:-0} - ${skip:-0}))
  [ "$status" -ne 0 ] && [ "$ran" -eq $((${ok:-0} + ${skip:-0})) ] && failed=$((failed + 1))
}

check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

# A 32-bit GUI executable that needs no DLL beyond those every Windows has.
check_executable() {
  local exe="$BUILD/Zorvanta.exe" headers dlls
  headers=$(i686-w64-mingw32-objdump -p "$exe") || return 1
  grep -q "file format pei-i386" <<<"$headers" || return 1
  grep -qE "^Magic[[:space:]]+010b" <<<"$headers" || return 1           # PE32, not PE32+
  grep -qE "^Subsystem[[:space:]]+00000002" <<<"$headers" || return 1   # the Windows GUI subsystem
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z' | sort -u)
  echo "  imports: $(echo $dlls)"
  ! grep -qvxE "KERNEL32.DLL|USER32.DLL|GDI32.DLL|MSVCRT.DLL" <<<"$dlls"
}

start_xvfb() {
  local number
  for number in $(seq 340 440); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
  done
  Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$number"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && return 0; sleep 0.1; done
  return 1
}

X11_DRIVER_KEY='HKEY_CURRENT_USER\Software\Wine\X11 Driver'

prepare_prefix() {
  wineboot --init >/dev/null 2>&1 && wineserver --wait || return 1
  # Wine's own faces, "MS Sans Serif" among them, as Windows has them.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" && cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

# The unit and behaviour tests run on a bare X server: Wine places its windows
# itself there (unmanaged), so moves are synchronous and hiding a window waits
# for no window manager. The end-to-end tests use the window manager again.
set_unmanaged() {
  if [ "$1" = yes ]; then
    wine reg add "$X11_DRIVER_KEY" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  else
    wine reg delete "$X11_DRIVER_KEY" /v Managed /f >/dev/null 2>&1
  fi
  wineserver --wait
}

run_gtest() {
  local exe=$1 log
  shift
  log=$(mktemp)
  echo "== $(basename "$exe") under Wine"
  (cd "$(dirname "$exe")" && timeout 600 wine "$(basename "$exe")" "$@") >"$log" 2>&1
  local status=$?
  # The summary, and each failure with its expected and actual values.
  grep -E "^\[  (FAILED|PASSED|SKIPPED) |^\[==========\] [0-9]+ tests? from .* ran" "$log"
  grep -A8 -E ": Failure$" "$log" | head -80
  count_gtest "$log" "$status"
  rm -f "$log"
}

# ---------------------------------------------------------------- packages

install_packages "${BUILD_PACKAGES[@]}" "${WIN32_PACKAGES[@]}" || skip "the mingw-w64 cross compiler could not be installed"
have_wine=1
why_no_wine=""
if ! install_packages "${WINE_PACKAGES[@]}"; then
  have_wine=0
  why_no_wine="Wine (wine32, i386) and the X test tools could not be installed"
elif ! wine --version >/dev/null 2>&1; then
  have_wine=0
  why_no_wine="wine does not run on this machine"
fi
if [ $have_wine -eq 1 ]; then
  start_xvfb || { have_wine=0; why_no_wine="no private X server (Xvfb) could be started"; }
fi
if [ $have_wine -eq 1 ]; then
  prepare_prefix || { have_wine=0; why_no_wine="a Wine prefix could not be created"; }
fi

# ---------------------------------------------------------------- build

echo "== the native formconv, for the cross build"
generator=()
[ -e "$HOST_BUILD/CMakeCache.txt" ] || generator=(-G Ninja)
{ cmake -S "$ROOT" -B "$HOST_BUILD" "${generator[@]}" >/dev/null &&
  cmake --build "$HOST_BUILD" --target formconv; } || { echo "Windows build FAILED: the native formconv"; exit 1; }

testing=OFF
if [ $have_wine -eq 1 ]; then
  testing=ON
  echo "== googletest, cross-built from Debian's sources"
  { cmake -S /usr/src/googletest -B "$BUILD/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$BUILD/googletest-install" >/dev/null &&
    cmake --build "$BUILD/googletest" >/dev/null && cmake --install "$BUILD/googletest" >/dev/null; } ||
    { echo "Windows build FAILED: googletest"; exit 1; }
fi

echo "== build-win32 (tests: $testing)"
generator=()
[ -e "$BUILD/CMakeCache.txt" ] || generator=(-G Ninja)
{ cmake -S "$ROOT" -B "$BUILD" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DZORVANTA_HOST_TOOLS="$HOST_BUILD/tools/formconv" -DBUILD_TESTING=$testing \
    -DGTest_DIR="$BUILD/googletest-install/lib/cmake/GTest" >/dev/null &&
  cmake --build "$BUILD"; } || { echo "Windows build FAILED"; exit 1; }

check "Zorvanta.exe is a PE32 GUI program needing only system DLLs" check_executable

if [ $have_wine -eq 0 ]; then
  echo "win32: $passed passed, $failed failed"
  echo "Windows tests under Wine skipped: $why_no_wine."
  [ $failed -eq 0 ]
  exit
fi

# ---------------------------------------------------------------- tests

set_unmanaged yes
for exe in "$BUILD/tests/zorvanta_unit_tests.exe" "$BUILD/tests/zorvanta_behaviour_tests.exe" \
           "$BUILD/tests/artwork/artwork_test.exe"; do
  if [ ! -e "$exe" ]; then
    echo "FAILED: $exe was not built"
    failed=$((failed + 1))
  else
    run_gtest "$exe"
  fi
done
set_unmanaged no

# The end-to-end tests bring their own X server and window manager; Wine's
# services must start afresh on that display.
wineserver --kill >/dev/null 2>&1
wineserver --wait >/dev/null 2>&1
kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
unset DISPLAY

echo "== end-to-end tests: Zorvanta.exe under Wine on Xvfb with openbox"
report=$(mktemp)
ZORVANTA_E2E_TARGET=wine ZORVANTA_WIN32_EXE="$BUILD/Zorvanta.exe" timeout 900 "$PYTHON" -m pytest -q \
  -p no:cacheprovider --junitxml="$report" "$ROOT/tests/e2e/test_program.py"
# "passed failed" from pytest's report; one failure when it wrote none.
e2e=$("$PYTHON" -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
suite = root if root.tag == "testsuite" else root.find("testsuite")
n = {k: int(suite.get(k)) for k in ("tests", "failures", "errors", "skipped")}
bad = n["failures"] + n["errors"]
print(n["tests"] - bad - n["skipped"], bad if n["tests"] else 1)
' "$report" 2>/dev/null) || e2e="0 1"
passed=$((passed + ${e2e% *}))
failed=$((failed + ${e2e#* }))
rm -f "$report"

echo "win32: $passed passed, $failed failed, $skipped skipped"
[ $failed -eq 0 ]
