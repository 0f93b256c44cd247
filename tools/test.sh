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
#                            WINDOWS_UI=1 adds Qt for Windows, the window and
#                            its packages (off by default until Qt for Windows
#                            has been built through once)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
step() { printf '== %s (at %dm%02ds)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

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

# The core and varnsight-cli as Windows programs, under wine; their corpus
# scan and dump compared with the Linux program's just built.
if [ "${WINDOWS:-1}" != 0 ]; then
  step "windows"
  WINDOWS_UI="${WINDOWS_UI:-0}" LINUX_CLI="$build/cli/varnsight-cli" "$root/tools/test-windows.sh"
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
step "passed"
