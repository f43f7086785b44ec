#!/usr/bin/env bash
# Makes an installed program folder known to this user's desktop: the desktop entry (menu,
# "open with" for source files), the icon in the icon theme's sizes and the AppStream
# metadata, all under $XDG_DATA_HOME (default ~/.local/share). Used by run.sh.
#   tools/install-desktop.sh BUILD-FOLDER PROGRAM-FOLDER
set -euo pipefail
shopt -s nullglob
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
exe="$(cd "$2" && pwd)/quarvel"
id="$(sed -n 's/^QV_APP_ID:INTERNAL=//p' "$build/CMakeCache.txt")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"

# The Exec key's quoting: a path with characters other than these goes in double quotes with
# ", `, $ and \ escaped, and every \ doubled once more for the desktop file's string rules.
exec_field="$exe"
if [[ ! "$exe" =~ ^[A-Za-z0-9/._+-]+$ ]]; then
  quoted="$(printf '%s' "$exe" | sed -e 's/[\\"`$]/\\&/g')"
  exec_field="\"$(printf '%s' "$quoted" | sed -e 's/\\/\\\\/g')\""
fi
tryexec="$(printf '%s' "$exe" | sed -e 's/\\/\\\\/g')"

# Writes standard input to a file only when its content differs, so a repeated start leaves
# the desktop's caches alone.
put() {
  local target="$1" tmp
  mkdir -p "$(dirname "$target")"
  tmp="$(mktemp "$target.XXXXXX")"
  cat >"$tmp"
  if [ -f "$target" ] && cmp -s "$tmp" "$target"; then
    rm -f "$tmp"
    return 1
  fi
  chmod 644 "$tmp"
  mv -f "$tmp" "$target"
}

changed=0
sed_subst() {
  # The values go into sed's replacement text: escape its specials (\, & and the delimiter |).
  printf '%s' "$1" | sed -e 's/[\\&|]/\\&/g'
}
put "$data_home/applications/$id.desktop" < <(sed \
  -e "s|@QV_EXEC@|$(sed_subst "$exec_field")|" \
  -e "s|@QV_TRYEXEC@|$(sed_subst "$tryexec")|" \
  -e "s|@QV_APP_ID@|$id|" "$here/desktop/quarvel.desktop.in") && changed=1
put "$data_home/metainfo/$id.metainfo.xml" < <(sed \
  -e "s|@QV_APP_ID@|$id|g" -e "s|@PROJECT_VERSION@|$version|g" \
  "$here/desktop/quarvel.metainfo.xml.in") || true
icons_changed=0
for png in "$build"/icons/hicolor/*/apps/"$id".png; do
  size="$(basename "$(dirname "$(dirname "$png")")")"
  put "$data_home/icons/hicolor/$size/apps/$id.png" <"$png" && icons_changed=1
done

# The desktop's caches, when its tools are there; a desktop without them reads the folders.
if [ "$changed" = 1 ] && command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data_home/applications" || true
fi
if [ "$icons_changed" = 1 ] && command -v gtk-update-icon-cache >/dev/null \
   && [ -f "$data_home/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q -t "$data_home/icons/hicolor" || true
fi
exit 0
