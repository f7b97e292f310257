#!/usr/bin/env bash
# KWIC concordances against ptx, run side by side in alternating pairs on the same text and
# word, and a keys table of 1,000 one-word rows against one typed key. Prints, for every case,
# the median seconds and the median peak memory (maximum resident set size, as /usr/bin/time
# -v reports it) of each side over RUNS pairs and the ratio of the medians.
#   bench/measure_kwic.sh [BUILD_DIR] [WORK_DIR]        (RUNS=5 by default)
# WORK_DIR (/tmp/jex-measure) receives the texts when they are not there yet:
#   corpus.txt  the 100 MB made-up English of `jexbench corpus`;
#   real.txt    real English prose: the license texts every Debian system has in
#               /usr/share/common-licenses, one after the other, repeated to about 100 MB;
#   keys.txt    a keys-table file of 1,000 one-word rows (a "Keys:word" header, then every
#               500th distinct word of corpus.txt in sorted order).
# Needs ptx (coreutils) and /usr/bin/time (Debian package "time").
set -euo pipefail
build=${1:-build}
work=${2:-/tmp/jex-measure}
runs=${RUNS:-5}
bench="$build/bin/jexbench"
mkdir -p "$work"
corpus="$work/corpus.txt"
real="$work/real.txt"
keys="$work/keys.txt"
[ -f "$corpus" ] || "$bench" corpus "$corpus" >/dev/null
if [ ! -f "$real" ]; then
  licenses=()
  for f in /usr/share/common-licenses/*; do [ -f "$f" ] && [ ! -L "$f" ] && licenses+=("$f"); done
  cat "${licenses[@]}" > "$work/licenses.txt"
  size=$(stat -c %s "$work/licenses.txt")
  for _ in $(seq $((100000000 / size))); do cat "$work/licenses.txt"; done > "$real"
fi
if [ ! -f "$keys" ]; then
  { echo "Keys:word"
    LC_ALL=C tr -cs 'A-Za-z' '\n' < "$corpus" | tr A-Z a-z | LC_ALL=C sort -u | awk 'NF && ++n % 500 == 0' | head -1000
  } > "$keys"
fi
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $runs pairs a case"
for f in "$corpus" "$real"; do echo "$(basename "$f"): $(stat -L -c %s "$f") bytes"; done

only=$(mktemp)
log=$(mktemp)
trap 'rm -f "$only" "$log"' EXIT
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# Runs a command under /usr/bin/time: "seconds peak_kb" on stdout, its own output in $log.
timed() { /usr/bin/time -f "%e %M" -o "$log.t" "$@" >"$log" 2>&1; cat "$log.t"; }

printf '%-38s %10s %9s %9s %6s %9s %9s\n' case citations "ptx s" "jex s" ratio "ptx MB" "jex MB"
pair() {  # NAME TEXT WORD [jexbench options...]: ptx and `jexbench kwic` alternating
  local name=$1 text=$2 word=$3
  shift 3
  echo "$word" > "$only"
  local pt=() pm=() jt=() jm=() r
  for _ in $(seq "$runs"); do
    read -r s m < <(timed ptx -f -w 80 -o "$only" "$text")
    pt+=("$s") pm+=("$m")
    read -r s m < <(timed "$bench" kwic "$word" "$@" "$text")
    jt+=("$s") jm+=("$m")
  done
  local cited; cited=$(sed -n 's/^citations=\([0-9]*\).*/\1/p' "$log")
  local p j; p=$(median "${pt[@]}"); j=$(median "${jt[@]}")
  printf '%-38s %10s %9.2f %9.2f %6.2f %9.0f %9.0f\n' "$name" "$cited" "$p" "$j" \
    "$(awk -v a="$j" -v b="$p" 'BEGIN {print a / b}')" "$(awk -v k="$(median "${pm[@]}")" 'BEGIN {print k / 1024}')" \
    "$(awk -v k="$(median "${jm[@]}")" 'BEGIN {print k / 1024}')"
}
pair "corpus, rare word: political" "$corpus" political
pair "corpus, frequent word: and" "$corpus" and
pair "corpus, frequent word: the" "$corpus" the
pair "real text, rare word: merchantability" "$real" merchantability
pair "real text, frequent word: and" "$real" and
pair "real text, frequent word: the" "$real" the

# The keys table against one typed key over the same text, alternating.
echo
printf '%-38s %10s %9s %9s %6s %9s\n' case citations "key s" "table s" ratio "table MB"
kt=() tt=() tm=()
for _ in $(seq "$runs"); do
  read -r s m < <(timed "$bench" kwic political "$corpus")
  kt+=("$s")
  read -r s m < <(timed "$bench" kwic --keys "$keys" "$corpus")
  tt+=("$s") tm+=("$m")
done
cited=$(sed -n 's/^citations=\([0-9]*\).*/\1/p' "$log")
k=$(median "${kt[@]}"); t=$(median "${tt[@]}")
printf '%-38s %10s %9.2f %9.2f %6.2f %9.0f\n' "1,000 one-word rows (keys.txt)" "$cited" "$k" "$t" \
  "$(awk -v a="$t" -v b="$k" 'BEGIN {print a / b}')" "$(awk -v k="$(median "${tm[@]}")" 'BEGIN {print k / 1024}')"

# The first 20 rows row by row (one pass over the text per row, as before) and in one reading:
# the same page, and the time of each.
head -21 "$keys" > "$work/keys20.txt"
read -r rs _ < <(timed "$bench" kwic --keys "$work/keys20.txt" --row-by-row --out "$work/rows.htm" "$corpus")
read -r os _ < <(timed "$bench" kwic --keys "$work/keys20.txt" --out "$work/one.htm" "$corpus")
same=$(cmp -s "$work/rows.htm" "$work/one.htm" && echo "the same page" || echo "PAGES DIFFER")
rm -f "$work/rows.htm" "$work/one.htm"
printf '20 rows: row by row %.2f s, in one reading %.2f s (%s)\n' "$rs" "$os" "$same"
