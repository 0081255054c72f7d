#!/usr/bin/env bash
# expect_run.sh STATUS TEXT -- COMMAND...: runs COMMAND and passes when it exits with STATUS
# and its output (stdout and stderr) holds TEXT.
set -u
want_status=$1; want_text=$2; shift 3
out=$("$@" 2>&1); status=$?
if [ "$status" != "$want_status" ]; then
  printf 'exit status %s, wanted %s; output:\n%s\n' "$status" "$want_status" "$out"; exit 1
fi
if [ "$want_text" != "-" ] && ! grep -qF -- "$want_text" <<<"$out"; then
  printf 'output lacks "%s":\n%s\n' "$want_text" "$out"; exit 1
fi
exit 0
