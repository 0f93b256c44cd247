#!/usr/bin/env bash
# Builds everything and runs every test, then each fuzz target for a short
# while, then the whole suite again under AddressSanitizer +
# UndefinedBehaviorSanitizer. Widget tests run headless.
#
#   tools/test.sh            all of it
#   FUZZ_SECONDS=0 ...       no fuzz run; SANITIZE=0 skips the sanitizer build;
#                            WINDOWS=0 skips the Windows build under wine
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
export QT_QPA_PLATFORM=offscreen

# One style in the tree.
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# The core and varnsight-cli as Windows programs, under wine; their corpus
# scan and dump compared with the Linux program's just built.
if [ "${WINDOWS:-1}" != 0 ]; then
  LINUX_CLI="$build/cli/varnsight-cli" "$root/tools/test-windows.sh"
fi

fuzz_seconds=${FUZZ_SECONDS:-25}
if [ "$fuzz_seconds" != 0 ]; then
  "$root/fuzz/run.sh" "$fuzz_seconds"
fi

if [ "${SANITIZE:-1}" != 0 ]; then
  asan="$root/build/asan"
  # Benchmarks measure nothing useful under the sanitizers.
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNSIGHT_SANITIZE=ON \
    -DVARNSIGHT_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
  cmake --build "$asan"
  # Leaks are errors in the core; Qt and the platform's font and display
  # libraries keep process-lifetime caches that the leak checker would report.
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    ctest --test-dir "$asan" --output-on-failure -j"$(nproc)" -E '^ui\.'
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 \
    ctest --test-dir "$asan" --output-on-failure -j"$(nproc)" -R '^ui\.'
fi
