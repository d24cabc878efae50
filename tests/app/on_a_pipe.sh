#!/bin/sh
# The real binary with keys on a pipe and no terminal (run under setsid): each case's keys
# (printf octal escapes), command line, exit status, and a line the printed screen holds.
program=$1
failed=0
run() {
  name=$1 keys=$2 words=$3 want_status=$4 want_line=$5
  # The keys are printf's escapes, so they are its format; the words are split as a shell
  # splits a command line.
  # shellcheck disable=SC2059,SC2086
  out=$(printf "$keys" | "$program" $words)
  status=$?
  if [ "$status" != "$want_status" ]; then
    echo "$name: status $status, not $want_status"
    failed=1
  fi
  if ! printf '%s\n' "$out" | grep -qF -- "$want_line"; then
    printf '%s: the printed screen lacks "%s":\n%s\n' "$name" "$want_line" "$out"
    failed=1
  fi
}
run "F10, then y" '\000\104y' "8 149.62 0" 0 "Exit?  Y/N"
run "a typed instant" '\000\07407041990083015\033\000\104y' "0 0 0" 0 "July  4, 1990"
run "a typed instant's time" '\000\07407041990083015\033\000\104y' "0 0 0" 0 "08:30:15"
run "the usage screen" 'x' "8 149.62" 2 "Syntax: ORRERIX [gmt offset] [longitude] [bios]"
run "the offset screen" 'x' "25 0 0" 2 "GMT Time Offset Greater Than 24 Hours"
run "the longitude screen" 'x' "0 400 0" 2 "Site Longitude Greater Than 360 Degrees"
run "the output method screen" 'x' "0 0 3" 2 "Non Valid BIOS Mode Selected."
exit $failed
