#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer)
# in build/fuzz and runs each for SECONDS (default 60), one after the other.
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#   RUNS=10000000 fuzz/run.sh 0 ...     a number of executions per target instead
#   FUZZ_BUILD=DIR SANITIZERS=undefined  another build folder; other sanitizers
#
# Inputs found interesting are kept in build/fuzz/inputs/<target> for the next
# run; a crashing input is written to build/fuzz/artifacts/ and fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(explode replay_load actions ini check)

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFUZZ_SANITIZERS="${SANITIZERS:-address,undefined}" >/dev/null
cmake --build "$build"
rm -rf "$build/seeds"
"$build/make_seeds" "$build/seeds"
mkdir -p "$build/artifacts"

# Larger inputs only slow the search down; a replay needs room for its sections.
declare -A max_len=([explode]=12000 [replay_load]=131072 [actions]=40000 [ini]=4096 [check]=131072)
# Memory (MB) and seconds one input may take. The check of one replay needs
# little of either; a bound that lets state grow with the game shows at once.
declare -A rss_limit=([explode]=2048 [replay_load]=2048 [actions]=2048 [ini]=2048 [check]=512)
declare -A input_timeout=([explode]=10 [replay_load]=10 [actions]=10 [ini]=10 [check]=5)

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=0
for target in "${targets[@]}"; do
  inputs="$build/inputs/$target"
  mkdir -p "$inputs"
  log="$build/$target.log"
  limit=(-max_total_time="$seconds")
  what="${seconds}s"
  if [ -n "${RUNS:-}" ]; then
    limit=(-runs="$RUNS")
    what="$RUNS executions"
  fi
  echo "== ${target}_fuzzer for $what"
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  if "$build/${target}_fuzzer" "$inputs" "$build/seeds/$target" "${dict[@]}" \
      "${limit[@]}" -max_len="${max_len[$target]}" -timeout="${input_timeout[$target]}" -rss_limit_mb="${rss_limit[$target]}" \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/${target}-" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "   clean: ${runs:-?} executions, $(ls "$inputs" | wc -l) inputs kept"
  else
    failed=1
    echo "   FAILED (see $log):"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -8 | sed 's/^/   /'
  fi
done
exit $failed
