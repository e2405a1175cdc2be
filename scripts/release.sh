#!/usr/bin/env bash
# Makes a release in dist/, from the committed sources only (HEAD, exported
# with git archive into a throw-away folder), every file named with the version
# of debian/changelog's latest entry:
#   zorvanta_V_ARCH.deb, zorvanta-dbgsym_V_ARCH.deb   the Debian packages
#   Zorvanta-V-win32.zip                              the portable Windows program
#   Zorvanta-V-setup.exe                              the Windows installer
#   zorvanta-V-site.tar.gz                            the web site
#   SHA256SUMS                                        their sums (sha256sum -c)
# A tree with uncommitted changes is refused; --allow-dirty builds HEAD all the
# same and says so. Installs what it needs, as the test command does.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/lib.sh"

allow_dirty=no
case ${1:-} in
  "") ;;
  --allow-dirty) allow_dirty=yes ;;
  *) echo "usage: scripts/release.sh [--allow-dirty]" >&2; exit 2 ;;
esac

ensure_packages git "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${WIN32_PACKAGES[@]}" \
  "${INSTALLER_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

if [ -n "$(git -C "$ROOT" status --porcelain)" ]; then
  if [ $allow_dirty = no ]; then
    echo "FAILED: the tree has uncommitted changes; commit them (or --allow-dirty to release HEAD without them)" >&2
    git -C "$ROOT" status --short >&2
    exit 1
  fi
  echo "WARNING: uncommitted changes are left out: this releases HEAD ($(git -C "$ROOT" rev-parse --short HEAD))"
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/export"
git -C "$ROOT" archive --format=tar HEAD | tar -x -C "$WORK/export"
VERSION=$(dpkg-parsechangelog -l "$WORK/export/debian/changelog" -S Version)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$WORK/export/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
# dpkg-buildpackage writes the packages beside the tree, into $WORK.
SRC=$WORK/zorvanta-$VERSION
mv "$WORK/export" "$SRC"
if [ "$(git -C "$ROOT" tag --points-at HEAD --list "v$VERSION")" != "v$VERSION" ]; then
  echo "WARNING: HEAD is not tagged v$VERSION (git tag v$VERSION)"
fi
echo "== Zorvanta $VERSION from $(git -C "$ROOT" rev-parse --short HEAD)"

JOBS=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$JOBS
DIST=$ROOT/dist
rm -rf "$DIST"
mkdir -p "$DIST"

echo "== the Debian packages (dpkg-buildpackage)"
if ! (cd "$SRC" && DEB_BUILD_OPTIONS="parallel=$JOBS" dpkg-buildpackage -us -uc -b) >"$WORK/debian-build.log" 2>&1; then
  tail -40 "$WORK/debian-build.log"
  echo "FAILED: dpkg-buildpackage" >&2
  exit 1
fi
shopt -s nullglob
cp "$WORK"/zorvanta*_"$VERSION"_*.deb "$WORK"/zorvanta*_"$VERSION"_*.ddeb "$DIST/"

echo "== the Windows program, its zip and its installer"
configure_and_build -S "$SRC" --target formconv --target zorvanta-iconsizes "$SRC/build" -DBUILD_TESTING=OFF \
  -DZORVANTA_BUILD_ARTWORK=OFF
configure_and_build -S "$SRC" --target windows_zip --target windows_installer "$SRC/build-win32" \
  -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/mingw-w64-i686.cmake" -DZORVANTA_HOST_TOOLS="$SRC/build/tools/formconv;$SRC/build/tools/iconsizes" \
  -DBUILD_TESTING=OFF
cp "$SRC/build-win32/packaging/windows/Zorvanta-$VERSION-win32.zip" \
  "$SRC/build-win32/packaging/windows/Zorvanta-$VERSION-setup.exe" "$DIST/"

echo "== the web site"
"$SRC/scripts/build-web.sh"
tar -c --sort=name --owner=0 --group=0 --numeric-owner --mode=go-w --mtime="@$SOURCE_DATE_EPOCH" \
  -C "$SRC/build-web" --transform "s,^site,zorvanta-$VERSION-site," site | gzip -9n >"$DIST/zorvanta-$VERSION-site.tar.gz"

(cd "$DIST" && sha256sum -- * >SHA256SUMS)
echo "== the release, in dist/:"
(cd "$DIST" && ls -l --time-style=+ -- *)
