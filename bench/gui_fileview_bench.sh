#!/bin/sh
# Time to the first paint and memory of the file viewer on a generated C-like file of
# 250,000 lines (about 9 MB): with the C rules, with "&None", and Qt's plain-text editor and
# Qt's own (whole-document) syntax highlighter as reference points. Each mode runs RUNS times
# in its own process; the medians are printed. Then, in the same run, the difference viewer
# on the same file against itself (engine, fill and first paint), for comparison.
#   bench/gui_fileview_bench.sh [BUILD_DIR] [RUNS] [LINES]
# Scratch files go to /tmp/perf/fileview. Runs offscreen unless QT_QPA_PLATFORM is set
# (use xvfb-run -a with QT_QPA_PLATFORM=xcb to include a real X server).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-5}
lines=${3:-250000}
out=/tmp/perf/fileview
mkdir -p "$out"
file=$out/c${lines}.c
[ -f "$file" ] || python3 /work/shared/bench/gen_workload.py text "$file" --lines "$lines" --seed 1 >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exe=$build/bench/quarvel-gui-fileview-bench
for mode in c none qt-plain qt-highlighter; do
    : > "$out/$mode.txt"
    i=0
    while [ $i -lt "$runs" ]; do
        "$exe" --mode $mode --rules-dir "$here/data/Highlighters" "$file" 2>/dev/null | grep '^mode=' >> "$out/$mode.txt"
        i=$((i + 1))
    done
done
median() { # field file
    sed -n "s/.* $1=\([^ ]*\).*/\1/p" "$2" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'
}
printf '%-16s %14s %10s %8s %16s %12s %14s %10s %13s\n' mode first_paint_ms create_ms load_ms show_to_paint_ms \
    settled_ms end_paint_ms rss_kb peak_rss_kb
for mode in c none qt-plain qt-highlighter; do
    f=$out/$mode.txt
    printf '%-16s %14s %10s %8s %16s %12s %14s %10s %13s\n' $mode "$(median first_paint_ms "$f")" \
        "$(median create_ms "$f")" "$(median load_ms "$f")" \
        "$(median show_to_paint_ms "$f")" "$(median settled_ms "$f")" \
        "$(median end_paint_ms "$f")" "$(median rss_kb "$f")" "$(median peak_rss_kb "$f")"
done
echo
echo "difference viewer, the same file against itself:"
"$build/bench/quarvel-gui-diffview-bench" "$file" "$file" 2>/dev/null | grep -v '^ *rows drawn'
