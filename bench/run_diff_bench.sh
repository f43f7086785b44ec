#!/bin/bash
# Times quarvel-diff-bench (read both files, compare, write the difference report) beside
# the peer line-difference tools on the seeded workloads, then prints our ratios.
#
#   bench/run_diff_bench.sh [BUILD_DIR] [WORKDIR] [RUNS]
#       defaults: ../build-diff (beside this folder), /tmp/perf/w, 7
#   PEER_BENCH=<folder with gen_workload.py and bench_diff.sh>   default /work/shared/bench
#   PAIRS=<number of paired runs per goal>                           default 15
#   GOALS_ONLY=1   only the table of goals (no hyperfine tables; hyperfine is not needed)
#
# The workloads are generated once (seeded, byte-identical on every run) into WORKDIR, with
# four more beside the shared suite: every second line replaced (half200k, half1m) and
# nothing in common (disj200k, disj1m).
#
# The table of goals (paired runs, the peer and ours back to back, order alternating):
#   1% of lines edited, 100k and 1m              / GNU diff                   <= 0.6
#   every second line replaced, 200k and 1m      / GNU diff                   <= 1.0
#   nothing in common, 200k and 1m               / GNU diff                   <= 1.0
#   shuffled lines, 20k                          / GNU diff; diff --minimal   <= 2.0; <= 1.0
#   check-in of half1m (quarvel-cli)             / GNU diff + cp of the file  <= 2.0
#   peak memory, 1m                              / GNU diff                   <= 0.9
# with the edit counts (added plus deleted lines, a modified line counting two) of ours and
# of diff --minimal. Where ours equals the number of lines without a partner (a lower bound
# of every edit script) it is the minimum and diff --minimal, which takes minutes on those
# inputs, is not run; on the 1m inputs it is never run.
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
[ -f "$W/disj1m.b" ] || python3 - "$PEERS" "$W" <<'PY'
import os, random, sys
sys.path.insert(0, sys.argv[1])
import gen_workload as g
os.chdir(sys.argv[2])
for n, tag in ((200_000, "200k"), (1_000_000, "1m")):
    base = g.TextGen(random.Random(5000 + n)).lines(n)
    gen = g.TextGen(random.Random(6000 + n))
    half = [l if i % 2 == 0 else gen.line() + " /*r%d*/" % i for i, l in enumerate(base)]
    g.write_lines("half%s.a" % tag, base)
    g.write_lines("half%s.b" % tag, half)
    a, b = g.disjoint(n, 7000 + n)
    g.write_lines("disj%s.a" % tag, a)
    g.write_lines("disj%s.b" % tag, b)
PY

# The report must rebuild nothing here, but an engine that writes nothing would be fast:
# check that every workload gives a non-empty report first.
cd "$W"
for p in "10k.a 10k.b" "100k.a 100k.b" "1m.a 1m.b" "disj20k.a disj20k.b" "e10_20k.a shuf20k.b"; do
  n=$("$BIN" $p | wc -l || true)
  [ "$n" -gt 0 ] || { echo "empty report for $p" >&2; exit 1; }
done

if [ -z "${GOALS_ONLY:-}" ] && ! command -v hyperfine >/dev/null; then
  echo "hyperfine is not installed: only the table of goals follows" >&2
  GOALS_ONLY=1
fi
if [ -z "${GOALS_ONLY:-}" ]; then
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
fi

echo
echo "=== goals: paired runs ($PAIRS pairs, fewer on the 1m inputs), median of the per-pair"
echo "    ratios of wall time and of CPU time (user + system); peak RSS from wait4"
CLI=$(cd "$BUILD" && pwd)/src/cli/quarvel-cli
python3 - "$W" "$BIN" "$PAIRS" "$CLI" <<'PY'
import os, shutil, statistics, subprocess, sys, time
w, ours, pairs, cli = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
os.chdir(w)

def run(cmd, out=os.devnull):
    with open(out, "wb") as f:
        t = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=f)
        _, status, ru = os.wait4(p.pid, 0)
        return time.perf_counter() - t, ru.ru_utime + ru.ru_stime, ru.ru_maxrss

def seq(cmds):
    wall = cpu = rss = 0
    for c in cmds:
        a, b, r = run(c)
        wall, cpu, rss = wall + a, cpu + b, max(rss, r)
    return wall, cpu, rss

def paired(mine, theirs, n):
    seq(mine()); seq(theirs)  # warm the page cache
    wall, cpu, ow, pw = [], [], [], []
    for i in range(n):
        if i % 2 == 0:
            p, o = seq(theirs), seq(mine())
        else:
            o, p = seq(mine()), seq(theirs)
        wall.append(o[0] / p[0]); cpu.append(o[1] / p[1]); ow.append(o[0]); pw.append(p[0])
    return statistics.median(wall), statistics.median(cpu), statistics.median(ow), statistics.median(pw)

def edits_ours(a, b):
    run([ours, a, b], "/tmp/qv_ours.out")
    n = 0
    with open("/tmp/qv_ours.out", "rb") as f:
        for line in f:
            n += 2 if line.startswith(b"Mdf,") else 1
    return n

def edits_minimal(a, b):
    out = subprocess.run(["diff", "--minimal", a, b], stdout=subprocess.PIPE).stdout
    return sum(1 for l in out.split(b"\n") if l[:1] in (b"<", b">"))

def unmatched(a, b):
    la = open(a, "rb").read().split(b"\n")[:-1]
    lb = open(b, "rb").read().split(b"\n")[:-1]
    sa, sb = set(la), set(lb)
    return sum(1 for l in la if l not in sb) + sum(1 for l in lb if l not in sa)

rows = [("1% edited 100k", "100k.a", "100k.b", ["diff"], 0.6),
        ("1% edited 1m", "1m.a", "1m.b", ["diff"], 0.6),
        ("every 2nd replaced 200k", "half200k.a", "half200k.b", ["diff"], 1.0),
        ("every 2nd replaced 1m", "half1m.a", "half1m.b", ["diff"], 1.0),
        ("nothing in common 200k", "disj200k.a", "disj200k.b", ["diff"], 1.0),
        ("nothing in common 1m", "disj1m.a", "disj1m.b", ["diff"], 1.0),
        ("shuffled 20k", "e10_20k.a", "shuf20k.b", ["diff"], 2.0),
        ("shuffled 20k", "e10_20k.a", "shuf20k.b", ["diff", "--minimal"], 1.0)]
print("%-24s %-15s %7s %7s %9s %9s %5s   %s" % ("input", "peer", "wall", "cpu", "ours s", "peer s",
                                               "goal", "edits: ours / diff --minimal"))
for name, a, b, peer, goal in rows:
    big = "1m" in a
    wr, cr, ow, pw = paired(lambda: [[ours, a, b]], [peer + [a, b]], max(3, pairs // 3) if big else pairs)
    mine = edits_ours(a, b)
    bound = unmatched(a, b)
    if mine == bound:
        ref = "%d (every edit a line without partner: the minimum)" % bound
    elif big:
        ref = "? (at least %d, the lines without partner)" % bound
    else:
        ref = "%d" % edits_minimal(a, b)
    print("%-24s %-15s %7.2f %7.2f %9.3f %9.3f %5.1f   %d / %s" % (name, " ".join(peer), wr, cr, ow, pw,
                                                               goal, mine, ref))
    sys.stdout.flush()

# Check-in of half1m.b over half1m.a with quarvel-cli, against GNU diff of the two files plus
# a copy of the new one. Each timed check-in (a -> b) is followed by an untimed one back.
if os.access(cli, os.X_OK):
    home = os.path.join(w, "ci_home")
    work = os.path.join(w, "ci_work")
    shutil.rmtree(home, ignore_errors=True); shutil.rmtree(work, ignore_errors=True)
    os.makedirs(home); os.makedirs(work)
    f = os.path.join(work, "f.txt")
    Q = [cli, "--home", home, "--yes"]
    def q(*args):
        subprocess.run(Q + list(args), stdout=subprocess.DEVNULL, check=True)
    shutil.copyfile("half1m.a", f)
    q("new", "Bench"); q("add", f); q("checkin", "-m", "a", f)
    def prepare(src):
        q("checkout", f); shutil.copyfile(src, f)
    def mine():
        prepare("half1m.b")
        return [Q + ["checkin", "-m", "b", f]]
    copy = os.path.join(w, "ci_copy.txt")
    theirs = [["diff", "half1m.a", "half1m.b"], ["cp", "half1m.b", copy]]
    n = max(3, pairs // 3)
    wall, cpu, ow, pw = [], [], [], []
    for i in range(n):
        cmds = mine()
        if i % 2 == 0:
            p, o = seq(theirs), seq(cmds)
        else:
            o, p = seq(cmds), seq(theirs)
        wall.append(o[0] / p[0]); cpu.append(o[1] / p[1]); ow.append(o[0]); pw.append(p[0])
        prepare("half1m.a"); q("checkin", "-m", "a", f)
    print("%-24s %-15s %7.2f %7.2f %9.3f %9.3f %5.1f" % ("check-in half1m", "diff + cp",
          statistics.median(wall), statistics.median(cpu), statistics.median(ow), statistics.median(pw), 2.0))
    shutil.rmtree(home, ignore_errors=True); shutil.rmtree(work, ignore_errors=True)

# Peak memory at 1m, 1% edited, as /usr/bin/time reports it.
def peak(cmd):
    err = subprocess.run(["/usr/bin/time", "-f", "%M"] + cmd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE).stderr
    return int(err.split()[-1])
mine_rss = peak([ours, "1m.a", "1m.b"])
peer_rss = peak(["diff", "1m.a", "1m.b"])
texts = (os.path.getsize("1m.a") + os.path.getsize("1m.b")) / 1024
print("%-24s %-15s %7.2f  (ours %d KiB, peer %d KiB, %.2f x the two texts)  goal 0.9" % (
    "peak memory 1m", "diff", mine_rss / peer_rss, mine_rss, peer_rss, mine_rss / texts))
PY
