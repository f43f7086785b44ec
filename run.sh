#!/usr/bin/env bash
# Installs what is missing, builds, installs Quarvel with its data files into its program
# folder (default ~/.local/opt/quarvel; the repository lives beside the program there) and
# starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/tools/setup.sh"
prefix="${QUARVEL_PREFIX:-$HOME/.local/opt/quarvel}"
cmake --install "${QUARVEL_BUILD_DIR:-$here/build}" --prefix "$prefix" >/dev/null
exec "$prefix/quarvel" "$@"
