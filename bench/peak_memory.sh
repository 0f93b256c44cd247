#!/usr/bin/env bash
# Peak resident memory of `varnsight-cli scan` over the replay corpus, listed
# once and COPIES times (the same folder given again lists every file again),
# so that growth with the number of replays shows; then over eight sparse
# 250 MB *.rep files (four of them starting like a real replay) with 8 jobs,
# which must not cost memory by their size.
#
#   bench/peak_memory.sh BUILD_DIR [COPIES] [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: peak_memory.sh BUILD_DIR [COPIES] [JOBS]}
copies=${2:-10}
jobs=${3:-$(nproc)}
replays="${VARNSIGHT_CORPUS_DIR:-$root/../shared/corpus}/replays"
cli="$build/cli/varnsight-cli"

sparse=$(mktemp -d)
trap 'rm -rf "$sparse"' EXIT
first=$(find "$replays" -name '*.rep' 2>/dev/null | sort | head -1)
for i in 1 2 3 4 5 6 7 8; do
  truncate -s 250M "$sparse/s$i.rep"
  if [ "$i" -gt 4 ] && [ -n "$first" ]; then
    head -c 700 "$first" | dd of="$sparse/s$i.rep" conv=notrunc status=none
  fi
done
peak=$(/usr/bin/time -f '%M' "$cli" scan --jobs 8 "$sparse" 2>&1 >/dev/null | tail -1)
echo "scan --jobs 8, 8 sparse files of 250 MB: peak RSS $((peak / 1024)) MB"

[ -d "$replays" ] || { echo "no replay corpus at $replays: nothing more to measure"; exit 0; }

measure() {
  local folders=("$@")
  /usr/bin/time -f '%M' "$cli" scan --jobs "$jobs" "${folders[@]}" 2>&1 >/dev/null | tail -1
}
once=$(measure "$replays")
many=()
for _ in $(seq "$copies"); do many+=("$replays"); done
repeated=$(measure "${many[@]}")
count=$(find "$replays" -name '*rep' | wc -l)
echo "scan --jobs $jobs, $count replays: peak RSS $((once / 1024)) MB"
echo "scan --jobs $jobs, $((count * copies)) replays: peak RSS $((repeated / 1024)) MB"
