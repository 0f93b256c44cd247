#!/usr/bin/env bash
# Builds the window program and varnsight-cli (Release) and starts the window.
# Extra arguments go to the program. Tests, fuzzers and benchmarks are built
# by tools/test.sh, or on request: cmake --build build/release --target NAME.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
"$root/tools/install-deps.sh"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" --target varnsight varnsight-cli
exec "$build/ui/varnsight" "$@"
