#!/bin/bash
# Times quarvel-diff-bench (read both files, compare, write the difference report) beside
# the peer line-difference tools on the seeded workloads, then prints our ratios.
#
#   bench/run_diff_bench.sh [BUILD_DIR] [WORKDIR] [RUNS]
#       defaults: ../build-diff (beside this folder), /tmp/perf/w, 7
#   PEER_BENCH=<folder with gen_workload.py and bench_diff.sh>   default /work/shared/bench
#   PAIRS=<number of paired runs per goal>                           default 15
#
# The workloads are generated once (seeded, byte-identical on every run) into WORKDIR.
# Goals: at most GNU diff's time on 100k and 1m (ratio <= 1.0) and no more peak memory at
# 1m; at most diff --minimal's time on disj20k and shuf20k.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../build-diff}
W=${2:-/tmp/perf/w}
RUNS=${3:-7}
PAIRS=${PAIRS:-15}
PEERS=${PEER_BENCH:-/work/shared/bench}
BIN=$(cd "$BUILD" && pwd)/bench/quarvel-diff-bench
if [ ! -x "$BIN" ]; then
  echo "no $BIN: build the target quarvel-diff-bench first" >&2
  exit 2
fi
[ -f "$W/MANIFEST" ] || python3 "$PEERS/gen_workload.py" suite "$W"

# The report must rebuild nothing here, but an engine that writes nothing would be fast:
# check that every workload gives a non-empty report first.
cd "$W"
for p in "10k.a 10k.b" "100k.a 100k.b" "1m.a 1m.b" "disj20k.a disj20k.b" "e10_20k.a shuf20k.b"; do
  n=$("$BIN" $p | wc -l || true)
  [ "$n" -gt 0 ] || { echo "empty report for $p" >&2; exit 1; }
done

ENGINE="$BIN %A %B" "$PEERS/bench_diff.sh" "$W" "$RUNS"

echo
echo "=== ratios from the tables above (ours / peer): run-by-run and of the medians"
echo "    (hyperfine runs all runs of one command before the next, so load changes on a"
echo "    shared machine fall on one side; the paired runs below are the figures to quote)"
python3 - "$W" <<'PY'
import json, os, statistics, sys
w = sys.argv[1]
goals = [("100k", "diff 100k.a"), ("1m", "diff 1m.a"),
         ("disj20k", "diff --minimal disj20k.a"), ("shuf20k", "diff --minimal e10_20k.a")]
for wl, peer in goals:
    res = json.load(open(os.path.join(w, "diff_%s.json" % wl)))["results"]
    ours = [r for r in res if "quarvel-diff-bench" in r["command"]][0]
    other = [r for r in res if r["command"].startswith(peer)][0]
    pairs = [a / b for a, b in zip(ours["times"], other["times"])]
    print("%-8s vs %-16s by run %.2f   medians %.2f (%.1f ms / %.1f ms)" % (
        wl, other["command"].rsplit(" ", 2)[0], statistics.median(pairs),
        ours["median"] / other["median"], ours["median"] * 1e3, other["median"] * 1e3))
PY

echo
echo "=== paired runs: the peer and ours back to back ($PAIRS pairs, order alternating);"
echo "    median of the per-pair ratios of wall time and of CPU time (user + system)"
python3 - "$W" "$BIN" "$PAIRS" <<'PY'
import os, statistics, subprocess, sys, time
w, ours, pairs = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.chdir(w)
goals = [("100k", ["diff"], "100k.a", "100k.b"), ("1m", ["diff"], "1m.a", "1m.b"),
         ("disj20k", ["diff", "--minimal"], "disj20k.a", "disj20k.b"),
         ("shuf20k", ["diff", "--minimal"], "e10_20k.a", "shuf20k.b")]
def run(cmd):
    with open(os.devnull, "wb") as null:
        t = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=null)
        _, status, ru = os.wait4(p.pid, 0)
        return time.perf_counter() - t, ru.ru_utime + ru.ru_stime
for wl, peer, a, b in goals:
    mine, theirs = [ours, a, b], peer + [a, b]
    run(mine); run(theirs)  # warm the page cache
    wall, cpu = [], []
    for i in range(pairs):
        if i % 2 == 0:
            (pw, pc), (ow, oc) = run(theirs), run(mine)
        else:
            (ow, oc), (pw, pc) = run(mine), run(theirs)
        wall.append(ow / pw); cpu.append(oc / pc)
    print("%-8s vs %-16s wall %.2f (min %.2f max %.2f)   cpu %.2f (min %.2f max %.2f)" % (
        wl, " ".join(peer), statistics.median(wall), min(wall), max(wall),
        statistics.median(cpu), min(cpu), max(cpu)))
PY
