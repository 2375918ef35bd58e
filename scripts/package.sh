#!/usr/bin/env bash
# Builds the Debian package zomerak_VERSION_ARCH.deb: installs what is
# missing (as scripts/install-deps.sh, plus the packaging tools), configures
# a Release build of the two programs in build-package/ (ZOMERAK_PACKAGE_BUILD
# names another folder) with Debian's hardening flags, builds it, makes the
# package with CPack, checks it with lintian, and prints the package's path
# as its last line. Runs as root (apt-get).
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps (dpkg-dev) works out the dependencies, rsvg-convert
# (librsvg2-bin) draws the icons, lintian checks the package.
scripts/install-deps.sh dpkg-dev file librsvg2-bin lintian

build="${ZOMERAK_PACKAGE_BUILD:-build-package}"
# Debian's flags for packages: stack protector, fortified calls, read-only
# relocations, immediate binding. The project's own flags (no contraction of
# a*b+c, no fast maths) come after them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZOMERAK_BUILD_TESTS=OFF -DZOMERAK_BUILD_BENCH=OFF -DZOMERAK_BUILD_UI=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build"
if [[ ! -x "$build/bin/zomerak" ]]; then
  echo "The desktop program was not built (Qt 6 Widgets missing?): no package made" >&2
  exit 1
fi

rm -f "$build"/zomerak_*.deb
(cd "$build" && cpack -G DEB)
package=$(ls "$build"/zomerak_*.deb)
package=$(realpath "$package")

if command -v lintian >/dev/null; then
  # Errors fail the script; warnings are shown.
  lintian --no-tag-display-limit "$package" || { echo "lintian found errors in $package" >&2; exit 1; }
fi
echo "$package"
