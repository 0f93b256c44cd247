#!/usr/bin/env bash
# A reader that goes away early (`varnsight-cli dump ... | head -1`) is an
# output that cannot be written: status 3 and one line on stderr, never death
# by SIGPIPE (status 141).
#
#   tests/cli/closed_output.sh CLI
set -uo pipefail
cli=${1:?usage: closed_output.sh CLI}
# Lines enough to fill a pipe long after the reader has gone.
files=()
for _ in $(seq 4000); do files+=(/dev/null); done
err=$(mktemp)
trap 'rm -f "$err"' EXIT
"$cli" dump "${files[@]}" 2>"$err" | head -1 >/dev/null
status=${PIPESTATUS[0]}
if [ "$status" != 3 ]; then
  echo "dump | head -1 ended with status $status, not 3"
  exit 1
fi
if ! grep -q '^varnsight-cli dump: the output could not be written: ' "$err"; then
  echo "no line on stderr says the output could not be written:"
  tail -3 "$err"
  exit 1
fi
echo "dump | head -1: status 3"
