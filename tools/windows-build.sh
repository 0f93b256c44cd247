# Sourced by tools/package-windows.sh and tools/test-windows.sh (with $root
# set): Qt for Windows built once and kept (tools/build-qt-windows.sh), then
# build/windows configured with it, the window and its tests included.
# WINDOWS_UI=0 leaves Qt and the window out: the core and varnsight-cli only.
# Sets $qt_prefix (empty without the window), $build and $launcher.

build="$root/build/windows"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

qt_prefix=""
if [ "${WINDOWS_UI:-1}" = 0 ]; then
  toolchain="$root/cmake/mingw-w64.cmake"
  settings=(-DVARNSIGHT_BUILD_UI=OFF)
else
  # One build at a time: tools/test.sh may have started it in the background.
  lock="${VARNSIGHT_CACHE:-$HOME/.cache/varnsight}/qt-windows.lock"
  mkdir -p "$(dirname "$lock")"
  qt_prefix=$(flock "$lock" "$root/tools/build-qt-windows.sh" | tail -1)
  [ -e "$qt_prefix/.complete" ] || { echo "no Qt for Windows" >&2; exit 1; }
  # Qt's toolchain file finds Qt and runs the project's own after it.
  toolchain="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake"
  settings=(-DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DVARNSIGHT_BUILD_UI=ON)
fi
# A folder configured with another toolchain (or another Qt) starts afresh.
if [ -f "$build/CMakeCache.txt" ] &&
  [ "$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")" != "$toolchain" ]; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${settings[@]}" \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
