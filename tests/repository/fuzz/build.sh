#!/bin/sh
# Builds the libFuzzer target of the repository readers with clang, outside CMake, and
# makes a seed corpus from the fixtures. Usage: build.sh OUTDIR
#   OUTDIR/fuzz-repository-readers OUTDIR/corpus -max_total_time=600
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:-/tmp/quarvel-fuzz}
mkdir -p "$out/obj" "$out/corpus"
flags="-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -I$root/src"
objs=""
for src in "$root"/src/platform/*.cpp "$root"/src/diff/*.cpp "$root"/src/repository/*.cpp; do
    obj="$out/obj/$(basename "$(dirname "$src")")_$(basename "$src" .cpp).o"
    clang++ $flags -c "$src" -o "$obj"
    objs="$objs $obj"
done
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I"$root/src" \
    "$here/FuzzRepositoryReaders.cc" $objs -o "$out/fuzz-repository-readers"
# Seeds: the fixtures behind each selector byte.
data="$root/tests/data"
for f in "$data"/catalogue-*.bin; do
    { printf '\000'; cat "$f"; } > "$out/corpus/cat-$(basename "$f")"
done
for f in "$data"/history-*.bin; do
    { printf '\001'; cat "$f"; } > "$out/corpus/his-$(basename "$f")"
done
printf '\003a\r\nx\r\nb\r\n\000Add,1,x\r\nDel,2,c\r\nMdf,0,A\r\n' > "$out/corpus/report-1"
echo "$out/fuzz-repository-readers"
