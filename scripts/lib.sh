# Shared by the project's scripts: installing Debian packages when missing.

# Installs the named Debian packages that are not installed yet (as root, or
# through sudo). Does nothing when all are there.
ensure_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing Debian packages: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev fonts-dejavu-core googletest libgtest-dev)
# What building and checking the Debian package needs (dpkg-buildpackage, lintian).
PACKAGING_PACKAGES=(dpkg-dev debhelper lintian)

configure_and_build() {
  local build_dir=$1
  shift
  cmake -S "$ROOT" -B "$build_dir" -G Ninja "$@"
  cmake --build "$build_dir"
}
