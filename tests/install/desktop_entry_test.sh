#!/usr/bin/env bash
# The per-user desktop integration of run.sh: tools/install-desktop.sh into a temporary data
# home, for a program folder whose path needs quoting in the desktop entry.
#   desktop_entry_test.sh SOURCE-FOLDER BUILD-FOLDER
set -euo pipefail
src="$1"; build="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/my programs/q\$x"
mkdir -p "$prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

XDG_DATA_HOME="$tmp/share" "$src/tools/install-desktop.sh" "$build" "$prefix"
id="$(sed -n 's/^QV_APP_ID:INTERNAL=//p' "$build/CMakeCache.txt")"
entry="$tmp/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no desktop entry"
# The Exec key: quoted, with '$' escaped for the Exec rules and every '\' doubled for the
# desktop file's string rules.
expected="Exec=\"$tmp/my programs/q\\\\\$x/quarvel\" %F"
grep -qxF "$expected" "$entry" || fail "Exec line: $(grep '^Exec=' "$entry") expected $expected"
grep -qx "Icon=$id" "$entry" || fail "Icon line"
grep -q '^MimeType=.*text/x-csrc;' "$entry" || fail "C sources are not offered"

# Every icon size is there and is a PNG of that size (width in the IHDR chunk at byte 16).
for size in 16 22 24 32 48 64 128 256; do
  png="$tmp/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  width=$(( 16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n') ))
  [ "$width" = "$size" ] || fail "${size}px icon is $width px wide"
done
[ -f "$tmp/share/metainfo/$id.metainfo.xml" ] || fail "no AppStream metadata"

# A second run changes nothing.
before="$(stat -c %Y.%i "$entry")"
XDG_DATA_HOME="$tmp/share" "$src/tools/install-desktop.sh" "$build" "$prefix"
[ "$(stat -c %Y.%i "$entry")" = "$before" ] || fail "the entry was rewritten unchanged"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$tmp/share/metainfo/$id.metainfo.xml" >/dev/null \
    || fail "appstreamcli validate"
fi
echo "desktop entry, icons and AppStream metadata installed"
