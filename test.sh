#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest (GUI tests on Qt's
# offscreen platform). Exits non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
cd "${QUARVEL_BUILD_DIR:-$here/build}"
ctest --output-on-failure -j"$(nproc)" --timeout 900
