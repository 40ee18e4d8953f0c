#!/usr/bin/env bash
# A folder of 500 pictures of 12 megapixels in the real file pane on a 1920 x 1080 virtual
# screen: the time until the thumbnails on screen are drawn and until the whole folder has
# them, on a first and a second visit, with and without the cameras' Exif thumbnails, and the
# GUI thread's longest stall while scrolling. The pictures are made once in WORK-FOLDER
# (about 1 GB for 500) and kept for the next run.
# Usage: bench/thumbnails.sh [BUILD-DIR] [WORK-FOLDER] [PICTURES]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
work=${2:-/tmp/pictavo-thumbbench}
pictures=${3:-500}
if ! command -v xvfb-run >/dev/null; then
    echo "bench/thumbnails.sh needs xvfb-run (Debian package xvfb)" >&2
    exit 1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTAVO_BENCH=ON >/dev/null
cmake --build "$build" --target pictavo-thumbbench -j2 >/dev/null
mkdir -p "$work"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/bench/pictavo-thumbbench" "$work" "$pictures"
