#!/usr/bin/env bash
# Builds the Debian package varnsight_<version>_<arch>.deb with CPack from the
# install rules; the dependencies are read from the binaries (dpkg-shlibdeps).
#
#   tools/package-deb.sh [BUILD_DIR]
#
# Without BUILD_DIR a Release build is made in build/package; with one, that
# build (configured with this source tree) is completed and packaged as it is.
# The package is left in the build folder and its path printed last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
  build="$root/build/package"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVARNSIGHT_BUILD_TESTS=OFF -DVARNSIGHT_BUILD_BENCH=OFF >/dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build"
rm -f "$build"/varnsight_*.deb
if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
deb=$(ls "$build"/varnsight_*.deb)
echo "$deb"
