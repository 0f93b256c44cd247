#!/usr/bin/env bash
# Peak resident memory of `varnsight-cli scan` over the replay corpus, listed
# once and COPIES times (the same folder given again lists every file again),
# so that growth with the number of replays shows.
#
#   bench/peak_memory.sh BUILD_DIR [COPIES] [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: peak_memory.sh BUILD_DIR [COPIES] [JOBS]}
copies=${2:-10}
jobs=${3:-$(nproc)}
replays="${VARNSIGHT_CORPUS_DIR:-$root/../shared/corpus}/replays"
[ -d "$replays" ] || { echo "no replay corpus at $replays: nothing to measure"; exit 0; }
cli="$build/cli/varnsight-cli"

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
