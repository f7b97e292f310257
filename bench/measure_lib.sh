# Shared by the measure scripts: the best and the median of a list of seconds.
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "best %.2f s, median %.2f s", v[1], v[int((NR+1)/2)]}'; }
best() { printf '%s\n' "$@" | sort -n | head -1; }
