#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests), installs Quarvel with its data
# files into its program folder (default ~/.local/opt/quarvel; the repository lives beside the
# program there), makes it known to this user's desktop (menu entry, icon, "open with") and
# starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
QUARVEL_BUILD_TARGET=quarvel-programs "$here/tools/setup.sh"
build="${QUARVEL_BUILD_DIR:-$here/build}"
prefix="${QUARVEL_PREFIX:-$HOME/.local/opt/quarvel}"
cmake --install "$build" --prefix "$prefix" >/dev/null
"$here/tools/install-desktop.sh" "$build" "$prefix"
exec "$prefix/quarvel" "$@"
