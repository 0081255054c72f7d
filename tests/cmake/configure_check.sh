#!/usr/bin/env bash
# configure_check.sh SOURCE WORKDIR [checks...] -- [cmake options...]
# Configures the game afresh in WORKDIR (no compiling) and checks what the generated build
# would do. Checks:
#   fails TEXT    configuring must fail with TEXT in its output
#   werror yes|no every compile command has -Werror / none has
#   absent WORD   no generated build file names WORD (a library, a test program)
#   present WORD  some generated build file names WORD
#   says TEXT     configuring prints TEXT
# Always, unless it must fail: no link command names a room library that is not built
# (a skipped room showed up as -lzk_<room>, and the link failed only at the very end).
set -u
src=$1 work=$2; shift 2
checks=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do checks+=("$1"); shift; done
[ $# -gt 0 ] && shift
rm -rf "$work"
out=$(cmake -S "$src" -B "$work" "$@" 2>&1); status=$?
fail() { printf '%s\n--- cmake said:\n%s\n' "$1" "$out"; exit 1; }
# The build files, but not these checks' own test list (it names what it looks for).
built_files() {
  find "$work" -path "$work/tests/cmake" -prune -o \( -name '*.ninja' -o -name link.txt -o -name flags.make \
    -o -name CTestTestfile.cmake \) -type f -print
}

i=0; must_fail=
while [ $i -lt ${#checks[@]} ]; do
  [ "${checks[$i]}" = fails ] && must_fail=${checks[$((i + 1))]}
  i=$((i + 2))
done
if [ -n "$must_fail" ]; then
  [ $status -ne 0 ] || fail "configuring succeeded; it should have refused with: $must_fail"
  grep -qF -- "$must_fail" <<<"$out" || fail "configuring failed without saying: $must_fail"
  exit 0
fi
[ $status -eq 0 ] || fail "configuring failed"
files=$(built_files)
[ -n "$files" ] || fail "no build files generated"
if grep -l -- '-lzk_' $files >/dev/null; then
  fail "a link command names a room library that is not built: $(grep -oh -- '-lzk_[a-z_]*' $files | sort -u | tr '\n' ' ')"
fi
i=0
while [ $i -lt ${#checks[@]} ]; do
  what=${checks[$i]} arg=${checks[$((i + 1))]}; i=$((i + 2))
  case $what in
    werror)
      cc=$work/compile_commands.json
      [ -f "$cc" ] || fail "no compile_commands.json"
      total=$(grep -c '"command"' "$cc"); with=$(grep '"command"' "$cc" | grep -c -- '-Werror')
      [ "$total" -gt 0 ] || fail "no compile commands"
      if [ "$arg" = yes ] && [ "$with" -ne "$total" ]; then fail "only $with of $total compile commands have -Werror"; fi
      if [ "$arg" = no ] && [ "$with" -ne 0 ]; then fail "$with of $total compile commands have -Werror"; fi ;;
    absent) ! grep -qF -- "$arg" $files || fail "the build still names $arg" ;;
    present) grep -qF -- "$arg" $files || fail "the build does not name $arg" ;;
    says) grep -qF -- "$arg" <<<"$out" || fail "configuring did not say: $arg" ;;
    fails) ;;
    *) fail "unknown check $what" ;;
  esac
done
exit 0
