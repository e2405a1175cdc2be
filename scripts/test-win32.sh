#!/usr/bin/env bash
# The Windows program: installs the cross compiler and Wine, cross-builds
# build-win32/Zorvanta.exe and the test programs, and its downloads (the
# portable zip and the installer), checks the executable and its resources,
# runs the unit and behaviour tests under Wine, then the end-to-end tests
# against Zorvanta.exe and the downloads under Wine on private X servers with a
# window manager, in a 32-bit prefix and, at the same time, in a 64-bit one.
# Each runner leaves its XML report (gtest, pytest). Where the compiler or Wine
# cannot be had it says why: under CI that fails, elsewhere the tests under
# Wine are skipped and the closing summary names the reason.
set -euo pipefail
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

# The prefixes of the runs beside the first: the 64-bit one, the downloads' one.
OTHER_PREFIXES=()
cleanup() {
  local prefix
  for prefix in "$WINEPREFIX" ${OTHER_PREFIXES[@]+"${OTHER_PREFIXES[@]}"}; do
    [ ! -e "$prefix/system.reg" ] || WINEPREFIX=$prefix wineserver --kill >/dev/null 2>&1 || true
    rm -rf "$prefix"
  done
  stop_xvfb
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

# What users run: a release build without debug sections or symbol table,
# small: about 620 kB, 45 kB of it the icon at every size.
MAX_EXE_BYTES=650000
check_stripped() {
  local exe="$BUILD/Zorvanta.exe" sections headers size
  sections=$(i686-w64-mingw32-objdump -h "$exe") && headers=$(i686-w64-mingw32-objdump -p "$exe") || return 1
  size=$(stat -c %s "$exe")
  echo "  $size bytes, $(grep -c '\.debug_' <<<"$sections") debug sections"
  ! grep -q '\.debug_' <<<"$sections" || return 1
  grep -q "symbols stripped" <<<"$headers" || return 1
  [ "$size" -le "$MAX_EXE_BYTES" ]
}

# Debian's 64-bit loader (wine64): /usr/bin/wine hands a 64-bit prefix to it.
WINE64_LOADER=/usr/lib/wine/wine64

X11_DRIVER_KEY='HKEY_CURRENT_USER\Software\Wine\X11 Driver'

WINE_FONTS=/usr/share/wine/fonts

# The prefix, with Wine's own faces ("MS Sans Serif" among them), made as the
# end-to-end tests make theirs.
prepare_prefix() {
  "$PYTHON" "$ROOT/tests/e2e/desktop.py" prepare-prefix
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

# The portable zip and the installer, beside the program in $DOWNLOADS.
build_downloads() {
  cmake --build "$BUILD" --target windows_zip windows_installer
}

# ---------------------------------------------------------------- packages

# NSIS before the build is configured, which looks for makensis.
if ! { ensure_i386_architecture && ensure_packages "${BUILD_PACKAGES[@]}" "${WIN32_PACKAGES[@]}" \
  "${INSTALLER_PACKAGES[@]}"; }; then
  cannot_run "the mingw-w64 cross compiler or NSIS could not be installed"
  exit 0
fi
why_no_resource_checks=""
ensure_packages "${WIN32_CHECK_PACKAGES[@]}" ||
  why_no_resource_checks="icoutils and pytest with PIL could not be installed"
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
why_no_wine64=""
if [ -z "$why_no_wine" ]; then
  if ! ensure_packages "${WINE64_PACKAGES[@]}"; then
    why_no_wine64="wine64 could not be installed"
  elif ! "$WINE64_LOADER" --version >/dev/null 2>&1; then
    why_no_wine64="wine64 ($WINE64_LOADER) does not run on this machine"
  fi
  [ -n "$why_no_wine64" ] && cannot_run "the end-to-end tests in a 64-bit Wine prefix: $why_no_wine64"
fi

# ---------------------------------------------------------------- build

build_step "the native formconv and iconsizes, for the cross build" \
  configure_and_build --target formconv --target zorvanta-iconsizes "$HOST_BUILD" || exit 1

testing=OFF
if [ -z "$why_no_wine" ]; then
  testing=ON
  build_step "googletest, cross-built from Debian's sources" build_googletest || exit 1
fi

build_step "build-win32 (tests: $testing)" configure_and_build "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DZORVANTA_HOST_TOOLS="$HOST_BUILD/tools/formconv;$HOST_BUILD/tools/iconsizes" -DBUILD_TESTING=$testing \
  -DGTest_DIR="$BUILD/googletest-install/lib/cmake/GTest" || exit 1

DOWNLOADS="$BUILD/packaging/windows"
build_step "the portable zip and the installer (makensis)" build_downloads || exit 1

test_step "Zorvanta.exe is a PE32 GUI program needing only system DLLs" check_executable || failed=1
test_step "Zorvanta.exe is stripped and at most $MAX_EXE_BYTES bytes" check_stripped || failed=1

# The icon at every size, the version resource and the manifest, as wrestool reads them.
if [ -n "$why_no_resource_checks" ]; then
  cannot_run "Zorvanta.exe's resources: $why_no_resource_checks"
else
  run_pytest "Zorvanta.exe's resources, read back with wrestool" "$ZORVANTA_REPORTS/exe-resources.xml" 300 \
    env ZORVANTA_E2E_TARGET=wine ZORVANTA_WIN32_EXE="$BUILD/Zorvanta.exe" \
    "$ROOT/tests/e2e/test_windows_resources.py" || failed=1
fi

if [ -n "$why_no_wine" ]; then
  part_count
  exit $failed
fi

# ---------------------------------------------------------------- tests

set_unmanaged yes || true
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
set_unmanaged no || true

# The end-to-end tests bring their own X server and window manager; Wine's
# services must start afresh on that display.
wineserver --kill >/dev/null 2>&1 || true
wineserver --wait >/dev/null 2>&1 || true
stop_xvfb
unset DISPLAY

# start_e2e ARCH PREFIX NAME FILE: starts the end-to-end tests of one file in
# a Wine prefix of that architecture (made by the tests when new), on X servers
# of their own, in the background; the report is NAME.xml.
E2E_RUNS=()
start_e2e() {
  local log
  log=$(mktemp)
  WINEARCH=$1 WINEPREFIX=$2 ZORVANTA_E2E_TARGET=wine ZORVANTA_WIN32_EXE="$BUILD/Zorvanta.exe" timeout 900 \
    "$PYTHON" -m pytest -q -p no:cacheprovider --junitxml="$ZORVANTA_REPORTS/$3.xml" -o junit_suite_name="$3" \
    "$ROOT/tests/e2e/$4" >"$log" 2>&1 &
  E2E_RUNS+=("$!:$3:$log")
}

# The runs go side by side, each its output after the one before. The
# downloads' tests install and uninstall, so they have a prefix of their own.
export ZORVANTA_WIN32_DOWNLOADS=$DOWNLOADS
start_e2e win32 "$WINEPREFIX" e2e-wine test_program.py
start_e2e win32 "$WINEPREFIX" e2e-wine-scales test_desktop_scales.py
OTHER_PREFIXES+=("$(mktemp -d /tmp/zorvanta-wine-downloads.XXXXXX)")
start_e2e win32 "${OTHER_PREFIXES[-1]}" e2e-wine-downloads test_installer.py
if [ -z "$why_no_wine64" ]; then
  OTHER_PREFIXES+=("$(mktemp -d /tmp/zorvanta-wine64.XXXXXX)")
  start_e2e win64 "${OTHER_PREFIXES[-1]}" e2e-wine64 test_program.py
  start_e2e win64 "${OTHER_PREFIXES[-1]}" e2e-wine64-scales test_desktop_scales.py
fi
for run in "${E2E_RUNS[@]}"; do
  IFS=: read -r pid name log <<<"$run"
  status=0
  wait "$pid" || status=$?
  echo "== end-to-end tests: Zorvanta.exe under Wine on Xvfb with openbox ($name)"
  cat "$log"
  rm -f "$log"
  runner_done "the end-to-end tests under Wine ($name)" $status "$ZORVANTA_REPORTS/$name.xml"
  [ $status -eq 0 ] || failed=1
done

part_count
exit $failed
