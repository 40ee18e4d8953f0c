#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop install: the programs,
# the show player where pack finds it, the menu entry, the MIME package, the icon and the
# manual; then packs a project with the installed pictavo-cli.
# Usage: check-install.sh BUILD_DIR TEST_DATA_DIR
set -euo pipefail
build=$1
data=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR= cmake --install "$build" --prefix "$prefix" >/dev/null

for program in bin/pictavo bin/pictavo-cli bin/pictavo-preview libexec/pictavo-show; do
    [[ -x $prefix/$program ]] || fail "$program is not installed"
done
for file in share/applications/pictavo.desktop share/mime/packages/pictavo-orv.xml \
            share/icons/hicolor/scalable/apps/pictavo.svg \
            share/icons/hicolor/48x48/apps/pictavo.png \
            share/icons/hicolor/256x256/apps/pictavo.png \
            share/pictavo/manual/index.html share/pictavo/manual/show.html \
            share/pictavo/manual/pictavo.png; do
    [[ -s $prefix/$file ]] || fail "$file is not installed"
done

entry=$prefix/share/applications/pictavo.desktop
grep -qx "Exec=$prefix/bin/pictavo %f" "$entry" || fail "the entry does not start the installed program"
grep -qx "Icon=pictavo" "$entry" || fail "the entry has no icon"
grep -q "^MimeType=application/x-pictavo-project;" "$entry" || fail "the entry opens no project files"
grep -q 'glob pattern="\*.orv"' "$prefix/share/mime/packages/pictavo-orv.xml" ||
    fail "the MIME package does not claim .orv"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
# A live install refreshes the MIME cache, so the file manager knows .orv at once.
if command -v update-mime-database >/dev/null; then
    grep -q "x-pictavo-project" "$prefix/share/mime/globs2" || fail "the MIME cache was not refreshed"
fi

# The installed pictavo-cli finds the show player in libexec, with nothing beside it.
work=$prefix/work
mkdir -p "$work"
cp "$data/bmp/bgr24.bmp" "$work/a.bmp"
printf '%s\r\n' 2 80 Random "No music" '$00D5E7EA_clWhite' Loop Color Tile No Shadow \
    "$work/a.bmp" "[TRANS]" 1 "[MUSIC]" >"$work/show.orv"
ASAN_OPTIONS=detect_leaks=0 "$prefix/bin/pictavo-cli" pack "$work/show.orv" "$work/show" >/dev/null ||
    fail "the installed pictavo-cli cannot pack"
cmp -n "$(stat -c %s "$prefix/libexec/pictavo-show")" "$prefix/libexec/pictavo-show" "$work/show" ||
    fail "the packed show does not start with the installed show player"
echo "install into $prefix: ok"
