#!/usr/bin/env bash
# quarvel-cli annotate beside git blame on one file's history, as whole processes:
#   cli_annotate_bench.sh QUARVEL_CLI [WORKDIR] [REVS] [LINES]   defaults: /tmp/perf/qannotate 200 20000
# 1. makes REVS versions of a LINES-line code-like file (~1% of lines changed each time) with
#    the shared seeded generator;
# 2. checks every version in with quarvel-cli (checkout, copy, checkin) and commits it to git;
# 3. checks that both tools name the same revision for every line (Quarvel's index 1 is the
#    newest check-in, git's commits are counted from the oldest);
# 4. times `quarvel-cli annotate f.txt` against `git blame f.txt` (hyperfine, one call, output
#    to /dev/null) and prints the median of each and their ratio; once with git's objects
#    loose, as the commits left them, and once after `git gc` packed them.
set -euo pipefail
CLI=$(readlink -f "$1")
W=${2:-/tmp/perf/qannotate}
REVS=${3:-200}
LINES=${4:-20000}
RUNS=${RUNS:-10}
GEN="python3 $(cd "$(dirname "$0")/../.." && pwd)/shared/bench/gen_workload.py"
[ -f "${GEN#python3 }" ] || GEN="python3 /work/shared/bench/gen_workload.py"

rm -rf "$W"; mkdir -p "$W/revs" "$W/git" "$W/q/home" "$W/q/work"
cd "$W"
$GEN text revs/r0001 --lines "$LINES" --seed 4242 >/dev/null
for ((k = 2; k <= REVS; k++)); do
  $GEN mutate "revs/r$(printf %04d $((k - 1)))" "revs/r$(printf %04d $k)" --rate 0.01 --seed $((4242 + k)) >/dev/null
done
echo "versions=$REVS lines=$LINES"

Q() { "$CLI" --home "$W/q/home" --yes "$@"; }
G() { git -C "$W/git" "$@"; }
Q new Bench
G init -q -b main
for ((k = 1; k <= REVS; k++)); do
  r="revs/r$(printf %04d $k)"
  if ((k == 1)); then
    cp "$r" q/work/f.txt
    Q add q/work/f.txt
  else
    Q checkout q/work/f.txt
    cp "$r" q/work/f.txt
  fi
  Q checkin -m "r$k" q/work/f.txt
  cp "$r" git/f.txt
  G add f.txt
  G -c user.name=b -c user.email=b@b commit -q -m "r$k"
done

# The same revision for every line: Quarvel's comment "rK" against git's subject "rK".
Q annotate q/work/f.txt | cut -f3 >q_rev.txt
G blame --line-porcelain f.txt | sed -n 's/^summary //p' >git_rev.txt
if cmp -s q_rev.txt git_rev.txt; then echo "annotate and git blame agree on every line"; else
  echo "annotate and git blame differ on $(diff q_rev.txt git_rev.txt | grep -c '^<') lines (equal-cost alignments may differ)"; fi

measure() {
  hyperfine -N -w 2 -r "$RUNS" --export-json "$W/annotate.json" \
    -n 'quarvel-cli annotate' "$CLI --home $W/q/home annotate $W/q/work/f.txt" \
    -n 'git blame' "git -C $W/git blame f.txt" >/dev/null
  python3 - "$W/annotate.json" "$1" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
q, g = r["quarvel-cli annotate"]["median"], r["git blame"]["median"]
print(f"{sys.argv[2]}: quarvel-cli annotate median {q*1000:.1f} ms, git blame median {g*1000:.1f} ms, ratio {q/g:.3f}")
PY
}
measure "git objects loose"
G gc -q
measure "git objects packed"
