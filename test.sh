#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest (GUI tests on Qt's
# offscreen platform). Exits non-zero on any failure.
#   ./test.sh             the normal build in build/
#   ./test.sh --sanitize  AddressSanitizer (with leak checks) and UndefinedBehaviorSanitizer, in
#                         build-sanitize/ (benchmarks are left out of that build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cmake_args=()
if [ "${1:-}" = "--sanitize" ]; then
  export QUARVEL_BUILD_DIR="${QUARVEL_BUILD_DIR:-$here/build-sanitize}"
  cmake_args=(-DQUARVEL_SANITIZE=ON -DQUARVEL_BUILD_BENCH=OFF)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
  export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--sanitize]" >&2
  exit 2
fi
"$here/tools/setup.sh" "${cmake_args[@]}"
export QT_QPA_PLATFORM=offscreen
cd "${QUARVEL_BUILD_DIR:-$here/build}"
ctest --output-on-failure -j"$(nproc)" --timeout 900
