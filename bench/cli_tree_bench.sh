#!/usr/bin/env bash
# quarvel-cli beside git and diff on a 5,000-file / 200 MiB tree, as whole processes:
#   cli_tree_bench.sh QUARVEL_CLI [WORKDIR] [RUNS]      defaults: /tmp/perf/qtree 3
# FILES and MB in the environment choose another tree (FILES=50000 MB=400: 50,000 files).
# - first import: `new`, `add` of every file, `checkin --all` (every stored copy durable)
#   against git's `init` + `add -A` + `commit` of the same tree;
# - `open` of the imported project (every file checked for outside changes, page cache
#   warm) against `diff -rq` over the tree and a copy of it, and against `git status`.
set -euo pipefail
CLI=$(readlink -f "$1")
W=${2:-/tmp/perf/qtree}
RUNS=${3:-3}
GEN=/work/shared/bench/gen_workload.py
[ -f "$GEN" ] || GEN="$(cd "$(dirname "$0")/../.." && pwd)/shared/bench/gen_workload.py"
mkdir -p "$W"
cd "$W"
if [ ! -d tree ]; then
  python3 "$GEN" tree "$W/tree" --files "${FILES:-5000}" --total-mb "${MB:-200}" >/dev/null
  rm -rf copy && cp -a tree copy
fi
find "$W/tree" -type f | sort >filelist
echo "files $(wc -l <filelist)  bytes $(du -sb tree | cut -f1)"

cat >qimport.sh <<EOS
#!/bin/sh
set -e
rm -rf "$W/qhome"; mkdir -p "$W/qhome"
"$CLI" --home "$W/qhome" new Tree
xargs -a "$W/filelist" "$CLI" --home "$W/qhome" add
"$CLI" --home "$W/qhome" checkin -m import --all
EOS
cat >gimport.sh <<EOS
#!/bin/sh
set -e
d=\$(mktemp -d "$W/imp.XXXXXX")
export GIT_DIR=\$d GIT_WORK_TREE="$W/tree"
cd "$W/tree"
git init -q
git add -A
git commit -q -m import
EOS
chmod +x qimport.sh gimport.sh
unlock="chmod -R u+w $W/tree; rm -rf $W/imp.*"
hyperfine -r "$RUNS" --prepare "$unlock; sync" --export-json import.json \
  -n 'git init+add -A+commit' "$W/gimport.sh" \
  -n 'quarvel-cli new+add+checkin --all' "$W/qimport.sh"
rm -rf imp.*
"$W/qimport.sh"
"$CLI" --home "$W/qhome" verify | tail -1
# A git repository of the tree for `git status` (nothing changed).
rm -rf "$W/gstatus" && GIT_DIR="$W/gstatus" GIT_WORK_TREE="$W/tree" sh -c \
  'git init -q && git -C "$GIT_WORK_TREE" add -A && git -C "$GIT_WORK_TREE" commit -q -m import'
hyperfine -w 1 -r "$RUNS" -i --export-json open.json \
  -n 'diff -rq tree copy' "diff -rq $W/tree $W/copy" \
  -n 'quarvel-cli open (every file checked)' "$CLI --home $W/qhome --no open Tree" \
  -n 'git status' "git --git-dir=$W/gstatus --work-tree=$W/tree status --porcelain"
for c in "diff -rq $W/tree $W/copy" "$CLI --home $W/qhome --no open Tree"; do
  printf '%-40.40s peak KiB %s\n' "$c" "$({ /usr/bin/time -f %M $c >/dev/null; } 2>&1 | tail -1)"
done
for j in import open; do
  python3 - "$j.json" <<'EOP'
import json, sys
rs = json.load(open(sys.argv[1]))["results"]
for r in rs:
    print("%-40s median %8.3f s  min %8.3f  max %8.3f" % (r["command"], r["median"], r["min"], r["max"]))
print("ratio (second / first): %.2f" % (rs[1]["median"] / rs[0]["median"]))
if len(rs) > 2:
    print("ratio (second / third): %.2f" % (rs[1]["median"] / rs[2]["median"]))
EOP
done
