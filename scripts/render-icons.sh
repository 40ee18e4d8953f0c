#!/usr/bin/env bash
# Renders the icon sources (src/app/icons/svg/*.svg and the program's src/app/icons/pictavo.svg)
# into the PNG sizes the program and the install use, and writes the resource list. Run it
# after changing an icon; the PNGs are committed, so builds need no SVG renderer.
# Needs ImageMagick with an SVG reader (`apt-get install -y imagemagick librsvg2-bin`).
set -euo pipefail
cd "$(dirname "$0")/../src/app/icons"

render() {  # SOURCE SIZE OUTPUT
    convert -background none -density $((96 * $2 / 24 * 4)) "$1" -resize "$2x$2" \
        -depth 8 -strip "PNG32:$3"
}

rm -rf png && mkdir -p png
for source in svg/*.svg; do
    name=$(basename "$source" .svg)
    for size in 16 24 48; do render "$source" "$size" "png/$name-$size.png"; done
done
mkdir -p program
for size in 16 24 32 48 64 128 256; do render pictavo.svg "$size" "program/pictavo-$size.png"; done
cp program/pictavo-48.png ../../../docs/manual/pictavo.png

{
    echo '<!DOCTYPE RCC><RCC version="1.0">'
    echo '<qresource prefix="/">'
    for png in png/*.png program/*.png; do echo "    <file>icons/$png</file>"; done
    echo '</qresource>'
    echo '</RCC>'
} > ../AppIcons.qrc
