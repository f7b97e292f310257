#!/usr/bin/env bash
# Times `jexbench vocab` against the shell's word count on the same corpus, runs alternating,
# and reports the best and the median of each, their ratio and the pass's peak memory.
#   bench/measure_vocab.sh [BUILD_DIR] [CORPUS]      (RUNS=5 by default)
# The corpus is made with `jexbench corpus` when the file does not exist. Peak memory needs
# /usr/bin/time (Debian package "time").
set -euo pipefail
build=${1:-build}
corpus=${2:-/tmp/jex-corpus.txt}
runs=${RUNS:-5}
bench="$build/bin/jexbench"
[ -f "$corpus" ] || "$bench" corpus "$corpus"
ls -l "$corpus"

TIMEFORMAT=%R
shell=() vocab=() pass=()
for _ in $(seq "$runs"); do
  t=$( { time LC_ALL=C tr -cs 'A-Za-z' '\n' < "$corpus" | tr A-Z a-z | sort | uniq -c > /dev/null; } 2>&1 )
  shell+=("$t")
  t=$( { time "$bench" vocab "$corpus" > /tmp/jex-vocab-line.txt; } 2>&1 )
  vocab+=("$t")
  pass+=("$(sed 's/.*seconds=//' /tmp/jex-vocab-line.txt)")
done
cat /tmp/jex-vocab-line.txt
rm -f /tmp/jex-vocab-line.txt

source "$(dirname "$0")/measure_lib.sh"
echo "shell pipeline:         $(stats "${shell[@]}")"
echo "jexbench vocab process: $(stats "${vocab[@]}")"
echo "vocabulary pass alone:  $(stats "${pass[@]}")"
awk -v v="$(best "${vocab[@]}")" -v s="$(best "${shell[@]}")" \
    'BEGIN {printf "best process / best shell: %.2f\n", v / s}'
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$bench" vocab "$corpus" 2>&1 >/dev/null | grep 'Maximum resident'
fi
