#!/usr/bin/env bash
# Times what a user waits for from pressing Kwic or Line to a page scrolled to its end, with
# `jexpagetiming` in the real main frame, over pages of about 10,000, 100,000 and 1,000,000
# citations in the 100 MB corpus, in each layout, context 60 and 200, bold off and on.
#   bench/measure_pages.sh [BUILD_DIR] [CORPUS]
# Runs under xvfb-run when there is no display. Each line: the case, then the program's line
# and the ratio of the whole wait to the engine's time.
set -euo pipefail
build=${1:-build}
corpus=${2:-/tmp/jex-corpus.txt}
[ -f "$corpus" ] || "$build/bin/jexbench" corpus "$corpus"
run=("$build/bin/jexpagetiming")
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/jexpagetiming")
fi
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
cases=(
  "--context 60"
  "--context 60 --bold"
  "--context 200"
  "--context 200 --bold"
  "--line"
  "--line --bold"
  "--index"
)
for key in place had "the an"; do
  for c in "${cases[@]}"; do
    # shellcheck disable=SC2086
    line=$("${run[@]}" "$key" $c "$corpus" 2>/dev/null | tail -1)
    ratio=$(echo "$line" | awk -F'[= ]' '{printf "%.2f", $6 / $4}')
    printf '%-8s %-22s %s ratio=%s\n' "$key" "$c" "$line" "$ratio"
  done
done
