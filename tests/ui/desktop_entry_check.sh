#!/usr/bin/env bash
# The desktop entry: valid, offered by file managers for folders ("Open with"),
# and handed the chosen folders on the command line.
#   desktop_entry_check.sh PATH-TO-ENTRY
set -uo pipefail
entry=$1
command -v desktop-file-validate >/dev/null || { echo "SKIP: desktop-file-validate is not installed"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $output"
[ -z "$output" ] || fail "desktop-file-validate has something to say: $output"
key() { sed -n "s/^$1=//p" "$entry"; }
# %F: any number of local paths; the program takes them as folders to tick.
[[ " $(key Exec) " == *" %F "* ]] || fail "Exec does not take the chosen folders: $(key Exec)"
[[ ";$(key MimeType);" == *";inode/directory;"* ]] || fail "the entry is not offered for folders: MimeType=$(key MimeType)"

[ "$failures" = 0 ] && echo "desktop entry: all passed"
exit "$failures"
