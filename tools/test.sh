#!/usr/bin/env bash
# Everything CI checks, in order: the style; the core and varnsight-cli built
# without Qt; every test (widget tests headless; the manual pages render and
# the completion parses); the Debian package built,
# installed and its programs and files checked; each fuzz target for a short
# while; the tests again under AddressSanitizer + UndefinedBehaviorSanitizer.
#
#   tools/test.sh            all of it
#   FUZZ_SECONDS=0 ...       no fuzz run; SANITIZE=0 skips the sanitizer build;
#   PACKAGE=0 ...            no package (installing it needs root or sudo);
#                            WINDOWS=0 skips the Windows build under wine;
#                            WINDOWS_UI=0 leaves out Qt for Windows (built once
#                            and kept), the window and its packages
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
step() { printf '== %s (at %dm%02ds)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

windows=${WINDOWS:-1}
windows_ui=${WINDOWS_UI:-1}
[ "$windows" != 0 ] || windows_ui=0
# Qt for Windows takes longest of all when it is not yet built: it starts now,
# at a lower priority, and takes what the steps below leave of the processors.
# The Windows step, last, waits for it (one build at a time).
qt_build=""
if [ "$windows_ui" != 0 ]; then
  mkdir -p "$root/build"
  lock="${VARNSIGHT_CACHE:-$HOME/.cache/varnsight}/qt-windows.lock"
  mkdir -p "$(dirname "$lock")"
  # A session of its own, so that a failing step below can end all of it.
  NICE=10 setsid flock "$lock" "$root/tools/build-qt-windows.sh" >"$root/build/qt-windows.log" 2>&1 &
  qt_build=$!
  trap '[ -z "$qt_build" ] || kill -- -"$qt_build" 2>/dev/null || true' EXIT
fi

step "style"
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)

# CMake refuses any Qt in what replay/, config/ and checking/ include or link;
# building without the window proves they need none.
step "core without Qt"
core="$root/build/core"
cmake -S "$root" -B "$core" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNSIGHT_BUILD_UI=OFF \
  -DVARNSIGHT_BUILD_TESTS=OFF -DVARNSIGHT_BUILD_BENCH=OFF >/dev/null
cmake --build "$core"

step "build and tests"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

if [ "${PACKAGE:-1}" != 0 ]; then
  step "package"
  # The test build is packaged as it is (CPack strips the programs).
  deb=$("$root/tools/package-deb.sh" "$build" | tail -1)
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  expected="varnsight_${version}_$(dpkg --print-architecture).deb"
  [ "$(basename "$deb")" = "$expected" ] || { echo "package $deb is not named $expected" >&2; exit 1; }
  dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends|Section|Maintainer):'
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --reinstall --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$deb" \
    >"$build/apt-install.log" 2>&1; then
    cat "$build/apt-install.log" >&2
    exit 1
  fi
  echo "installed $deb"

  # The installed programs answer --version without a display (a program
  # whose sources have no --version yet is reported as skipped).
  for program in varnsight-cli varnsight; do
    source_folder=cli
    [ "$program" = varnsight ] && source_folder=ui
    if ! grep -q -F -- '--version' "$root/$source_folder"/*.cpp; then
      echo "SKIPPED: $program has no --version yet"
      continue
    fi
    if ! answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "/usr/bin/$program" --version); then
      echo "/usr/bin/$program --version failed" >&2
      exit 1
    fi
    if [ "$answer" != "$program $version" ]; then
      echo "/usr/bin/$program --version said \"$answer\", not \"$program $version\"" >&2
      exit 1
    fi
    echo "$answer"
  done

  id=io.github.varnsight.Varnsight
  contents=$(dpkg-deb --contents "$deb")
  for file in "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}"/apps/$id.png"; do
    grep -q -F "./$file" <<<"$contents" || { echo "$file is not in the package" >&2; exit 1; }
  done
  desktop-file-validate "/usr/share/applications/$id.desktop"
  appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml"
  # The pages and the completion are checked by ctest; here, that they are packaged.
  for page in "$root"/doc/*.1; do
    if [ -e "$page" ] && ! grep -q -F "./usr/share/man/man1/$(basename "$page").gz" <<<"$contents"; then
      echo "$(basename "$page") is not in the package" >&2
      exit 1
    fi
  done
  if [ -e "$root/doc/varnsight-cli.bash" ] && ! grep -q -F ./usr/share/bash-completion/completions/varnsight-cli <<<"$contents"; then
    echo "the bash completion is not in the package" >&2
    exit 1
  fi
fi

fuzz_seconds=${FUZZ_SECONDS:-25}
if [ "$fuzz_seconds" != 0 ]; then
  step "fuzz"
  "$root/fuzz/run.sh" "$fuzz_seconds"
fi

if [ "${SANITIZE:-1}" != 0 ]; then
  step "sanitizers"
  asan="$root/build/asan"
  # Benchmarks measure nothing useful under the sanitizers.
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNSIGHT_SANITIZE=ON \
    -DVARNSIGHT_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
  cmake --build "$asan"
  # Leaks are errors in the core; Qt and the platform's font and display
  # libraries keep process-lifetime caches that the leak checker would report.
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    ctest --test-dir "$asan" --output-on-failure -j"$jobs" -E '^ui\.'
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 \
    ctest --test-dir "$asan" --output-on-failure -j"$jobs" -R '^ui\.'
fi

# The programs for Windows, under wine: the core's and the window's tests, the
# corpus scan and dump against the Linux program's just built, the window
# itself, the zip and the installer.
if [ "$windows" != 0 ]; then
  step "windows"
  if [ -n "$qt_build" ]; then
    wait "$qt_build" || echo "the background build of Qt for Windows failed; trying again (build/qt-windows.log)"
    qt_build=""
  fi
  WINDOWS_UI="$windows_ui" LINUX_CLI="$build/cli/varnsight-cli" "$root/tools/test-windows.sh"
fi
step "passed"
