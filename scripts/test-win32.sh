#!/usr/bin/env bash
# The Windows program: installs the cross compiler and Wine, cross-builds
# build-win32/Zorvanta.exe and the test programs, checks the executable, runs
# the unit and behaviour tests under Wine, then the end-to-end tests against
# Zorvanta.exe under Wine on a private X server with a window manager.
# Each runner leaves its XML report (gtest, pytest). Where the compiler or Wine
# cannot be had it says why: under CI that fails, elsewhere the tests under
# Wine are skipped and the closing summary names the reason.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"
begin_part windows

BUILD="$ROOT/build-win32"
HOST_BUILD="$ROOT/build"
TOOLCHAIN="$ROOT/cmake/mingw-w64-i686.cmake"

failed=0
XVFB_PID=""
export WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="winemenubuilder.exe=d"
WINEPREFIX=$(mktemp -d /tmp/zorvanta-wine.XXXXXX)
export WINEPREFIX

cleanup() {
  [ -e "$WINEPREFIX/system.reg" ] && wineserver --kill >/dev/null 2>&1
  stop_xvfb
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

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

# What users run: a release build without debug sections or symbol table, small.
MAX_EXE_BYTES=600000
check_stripped() {
  local exe="$BUILD/Zorvanta.exe" sections headers size
  sections=$(i686-w64-mingw32-objdump -h "$exe") && headers=$(i686-w64-mingw32-objdump -p "$exe") || return 1
  size=$(stat -c %s "$exe")
  echo "  $size bytes, $(grep -c '\.debug_' <<<"$sections") debug sections"
  ! grep -q '\.debug_' <<<"$sections" || return 1
  grep -q "symbols stripped" <<<"$headers" || return 1
  [ "$size" -le "$MAX_EXE_BYTES" ]
}

X11_DRIVER_KEY='HKEY_CURRENT_USER\Software\Wine\X11 Driver'

WINE_FONTS=/usr/share/wine/fonts

prepare_prefix() {
  wineboot --init >/dev/null 2>&1 && wineserver --wait || return 1
  # Wine's own faces, "MS Sans Serif" among them, as Windows has them.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" && cp -n "$WINE_FONTS"/* "$WINEPREFIX/drive_c/windows/Fonts/"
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

# run_gtest EXE: one test program under Wine, its report beside the others.
run_gtest() {
  local exe=$1 name log report
  name=$(basename "$exe" .exe)
  log=$(mktemp)
  report=$ZORVANTA_REPORTS/$name.xml
  echo "== $name.exe under Wine"
  (cd "$(dirname "$exe")" &&
    timeout 600 wine "$(basename "$exe")" --gtest_output="xml:$(winepath -w "$report" 2>/dev/null)") >"$log" 2>&1
  local status=$?
  # The summary, and each failure with its expected and actual values.
  grep -E "^\[  (FAILED|PASSED|SKIPPED) |^\[==========\] [0-9]+ tests? from .* ran" "$log"
  grep -A8 -E ": Failure$" "$log" | head -80
  [ $status -eq 0 ] || tail -5 "$log"
  rm -f "$log"
  runner_done "$name.exe under Wine" $status "$report"
  return $status
}

build_googletest() {
  configure_and_build -S /usr/src/googletest "$BUILD/googletest" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$BUILD/googletest-install" >/dev/null &&
    cmake --install "$BUILD/googletest" >/dev/null
}

# ---------------------------------------------------------------- packages

if ! { ensure_i386_architecture && ensure_packages "${BUILD_PACKAGES[@]}" "${WIN32_PACKAGES[@]}"; }; then
  cannot_run "the mingw-w64 cross compiler could not be installed"
  exit 0
fi
why_no_wine=""
if ! ensure_packages "${WINE_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}"; then
  why_no_wine="Wine (wine32, i386, with fonts-wine) and the X test tools could not be installed"
elif ! wine --version >/dev/null 2>&1; then
  why_no_wine="wine does not run on this machine"
elif ! ensure_locales "${TEST_LOCALES[@]}"; then
  why_no_wine="the locales ${TEST_LOCALES[*]}, which the tests start Wine in, could not be generated"
elif [ -z "$(ls -A "$WINE_FONTS" 2>/dev/null)" ]; then
  why_no_wine="Wine's own fonts ($WINE_FONTS, package fonts-wine) are missing"
elif ! start_xvfb; then
  why_no_wine="no private X server (Xvfb) could be started"
elif ! prepare_prefix; then
  why_no_wine="a Wine prefix could not be created"
fi
[ -n "$why_no_wine" ] && cannot_run "the tests under Wine: $why_no_wine"

# ---------------------------------------------------------------- build

build_step "the native formconv, for the cross build" \
  configure_and_build --target formconv "$HOST_BUILD" || exit 1

testing=OFF
if [ -z "$why_no_wine" ]; then
  testing=ON
  build_step "googletest, cross-built from Debian's sources" build_googletest || exit 1
fi

build_step "build-win32 (tests: $testing)" configure_and_build "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DZORVANTA_HOST_TOOLS="$HOST_BUILD/tools/formconv" -DBUILD_TESTING=$testing \
  -DGTest_DIR="$BUILD/googletest-install/lib/cmake/GTest" || exit 1

test_step "Zorvanta.exe is a PE32 GUI program needing only system DLLs" check_executable || failed=1
test_step "Zorvanta.exe is stripped and at most $MAX_EXE_BYTES bytes" check_stripped || failed=1

if [ -n "$why_no_wine" ]; then
  part_count
  exit $failed
fi

# ---------------------------------------------------------------- tests

set_unmanaged yes
for exe in "$BUILD/tests/zorvanta_unit_tests.exe" "$BUILD/tests/zorvanta_behaviour_tests.exe" \
           "$BUILD/tests/artwork/artwork_test.exe"; do
  if [ ! -e "$exe" ]; then
    echo "FAILED: $exe was not built"
    record_case "$(basename "$exe") is built" failed 0 "not built"
    failed=1
  else
    run_gtest "$exe" || failed=1
  fi
done
set_unmanaged no

# The end-to-end tests bring their own X server and window manager; Wine's
# services must start afresh on that display.
wineserver --kill >/dev/null 2>&1
wineserver --wait >/dev/null 2>&1
stop_xvfb
unset DISPLAY

echo "== end-to-end tests: Zorvanta.exe under Wine on Xvfb with openbox"
report=$ZORVANTA_REPORTS/e2e-wine.xml
ZORVANTA_E2E_TARGET=wine ZORVANTA_WIN32_EXE="$BUILD/Zorvanta.exe" timeout 900 "$PYTHON" -m pytest -q \
  -p no:cacheprovider --junitxml="$report" "$ROOT/tests/e2e/test_program.py"
status=$?
runner_done "the end-to-end tests under Wine" $status "$report"
[ $status -eq 0 ] || failed=1

part_count
exit $failed
