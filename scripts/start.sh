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
echo "The desktop program is not built yet; the command-line tool is:"
exec build/bin/zomerak-convert "${@:---help}"
