#!/bin/sh
# tools/figures.sh NAME TITLE COMMAND...: runs a figure target's COMMAND, its output shown as
# it comes, and once it has succeeded puts that output into docs/figures.md as the section
# NAME (between its two markers), in place of the section's last output and leaving the
# other targets' sections as they were; a section not there yet is added at the end. The
# README links the file, so that no figure is copied by hand and none goes stale there.
set -eu
name=$1
title=$2
shift 2
file=${FIGURES_FILE:-$(dirname "$0")/../docs/figures.md}
out=$(mktemp)
trap 'rm -f "$out" "$out.rc" "$out.section" "$out.new"' EXIT
{
  status=0
  "$@" || status=$?
  echo "$status" > "$out.rc"
} 2>&1 | tee "$out"
status=$(cat "$out.rc")
[ "$status" -eq 0 ] || exit "$status"
{
  printf '<!-- %s -->\n## %s\n\n' "$name" "$title"
  printf 'Measured %s on %s cores.\n\n```\n' "$(date -u '+%Y-%m-%d %H:%M UTC')" "$(nproc)"
  cat "$out"
  printf '```\n<!-- /%s -->\n' "$name"
} > "$out.section"
if [ ! -f "$file" ]; then
  cat > "$file" <<'HEAD'
# Figures

Written by `make bench` and `make web-bench` through tools/figures.sh, each into its own
section, on the machine they ran on; not edited by hand.
HEAD
fi
awk -v name="$name" -v section="$out.section" '
  function put() { while ((getline line < section) > 0) print line; done = 1 }
  $0 == "<!-- " name " -->" { skip = 1; put(); next }
  skip && $0 == "<!-- /" name " -->" { skip = 0; next }
  !skip { print }
  END { if (!done) { print ""; put() } }
' "$file" > "$out.new"
cat "$out.new" > "$file"
