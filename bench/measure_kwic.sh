#!/usr/bin/env bash
# Times `jexbench kwic` against GNU ptx on the same corpus and word, runs alternating, and
# reports the best and the median of each, their ratio and the concordance's peak memory.
#   bench/measure_kwic.sh WORD [BUILD_DIR] [CORPUS]      (RUNS=5 by default)
# The corpus is made with `jexbench corpus` when the file does not exist.
set -euo pipefail
word=$1
build=${2:-build}
corpus=${3:-/tmp/jex-corpus.txt}
runs=${RUNS:-5}
bench="$build/bin/jexbench"
[ -f "$corpus" ] || "$bench" corpus "$corpus"
only=$(mktemp)
echo "$word" > "$only"

TIMEFORMAT=%R
ptx=() kwic=()
for _ in $(seq "$runs"); do
  t=$( { time ptx -f -w 80 -o "$only" "$corpus" > /dev/null; } 2>&1 )
  ptx+=("$t")
  t=$( { time "$bench" kwic "$word" "$corpus" > /tmp/jex-kwic-line.txt 2>/dev/null; } 2>&1 )
  kwic+=("$t")
done
rm -f "$only"
cat /tmp/jex-kwic-line.txt
rm -f /tmp/jex-kwic-line.txt

source "$(dirname "$0")/measure_lib.sh"
echo "ptx:                   $(stats "${ptx[@]}")"
echo "jexbench kwic process: $(stats "${kwic[@]}")"
awk -v k="$(best "${kwic[@]}")" -v p="$(best "${ptx[@]}")" \
    'BEGIN {printf "best kwic / best ptx: %.2f\n", k / p}'
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$bench" kwic "$word" "$corpus" 2>&1 >/dev/null | grep 'Maximum resident'
fi
