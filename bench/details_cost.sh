#!/usr/bin/env bash
# What `scan --details` costs: the instructions (callgrind) of `varnsight-cli
# scan --jobs 1` over the replay corpus with and without --details, for each
# output format, and how many per cent more the details take. Instruction
# counts rather than time, so that a busy machine does not move the figures.
# Exits 1 when the details cost more than LIMIT per cent (default 10) in any
# format.
#
#   bench/details_cost.sh BUILD_DIR [LIMIT] [FOLDER...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: details_cost.sh BUILD_DIR [LIMIT] [FOLDER...]}" && pwd)
limit=${2:-10}
shift $(($# < 2 ? $# : 2))
folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
  folders=("${VARNSIGHT_CORPUS_DIR:-$root/../shared/corpus}/replays")
fi
cli="$build/cli/varnsight-cli"
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 2; }
[ -x "$cli" ] || { echo "no $cli: build the varnsight-cli target first"; exit 2; }
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || { echo "no folder $folder: nothing to measure"; exit 0; }
done

# Run where there is no settings or aliases file, so both runs read the defaults.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/out" "$cli" scan --jobs 1 "$@" \
    >/dev/null 2>"$work/log")
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/log"
}

status=0
printf '%-6s %16s %16s %8s\n' format without with more
for format in json csv text; do
  plain=$(instructions --format "$format" "${folders[@]}")
  details=$(instructions --format "$format" --details "${folders[@]}")
  share=$(awk -v a="$plain" -v b="$details" 'BEGIN { printf "%.2f", (b - a) * 100 / a }')
  printf '%-6s %16s %16s %7s%%\n' "$format" "$plain" "$details" "$share"
  if awk -v s="$share" -v l="$limit" 'BEGIN { exit !(s > l) }'; then
    echo "--details costs more than $limit % in $format"
    status=1
  fi
done
exit $status
