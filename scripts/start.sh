#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

if [[ -x build/bin/zomerak ]]; then
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: the desktop program needs one (run it in a desktop session," >&2
    echo "or under Xvfb: xvfb-run build/bin/zomerak). The command-line tool works anywhere:" >&2
    echo "  build/bin/zomerak-convert --help" >&2
    exit 1
  fi
  exec build/bin/zomerak "$@"
fi
# The build leaves the desktop program out when Qt 6 Widgets cannot be found.
echo "The desktop program was not built: Qt 6 Widgets (Debian package qt6-base-dev) is missing" >&2
echo "or was not found by CMake (see the warning above). Install it and run this script again." >&2
echo "The command-line tool is built:" >&2
exec build/bin/zomerak-convert "${@:---help}"
