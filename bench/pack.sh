#!/usr/bin/env bash
# Packs a show of COUNT JPEG photos of about 5 MB each with `pictavo-cli pack` and copies
# the same photos with `cp`, each the best of five runs on a warm cache, and prints the
# packing throughput as a ratio to cp's. Then plays the packed show with pictavo-show for
# a few seconds on a 1920 x 1080 virtual screen and prints its peak resident memory, and the
# time from its start to the first photo on screen against the editor's "Play Now!" (F5)
# on the same show, each the median of eleven runs.
# Usage: bench/pack.sh [BUILD-DIR] [COUNT] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
count=${2:-200}
seconds=${3:-20}
for tool in convert xvfb-run xdotool c++; do
    command -v $tool >/dev/null || { echo "bench/pack.sh needs $tool" >&2; exit 1; }
done
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPICTAVO_TESTS=OFF >/dev/null
cmake --build "$build" --target pictavo pictavo-cli pictavo-show -j2 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++20 bench/firstpicture/main.cpp -o "$work/firstpicture" -lX11
mkdir "$work/photos"
# Noise does not compress, so a 3000 x 2300 photo is about 5 MB.
convert -size 3000x2300 xc:gray +noise Random -quality 92 "$work/photo.jpg"
{
    printf '%s\r\n' 1 80 "No effect" "No music" '$00000000_$00000000' No Color Center No No
    for i in $(seq -w 1 "$count"); do
        cp "$work/photo.jpg" "$work/photos/p$i.jpg"
        printf '%s\r\n' "$work/photos/p$i.jpg"
    done
    printf '%s\r\n' '[TRANS]' '[MUSIC]'
} >"$work/show.orv"
bytes=$(du -cb "$work"/photos/*.jpg | tail -1 | cut -f1)
cat "$work"/photos/*.jpg >/dev/null

# One timed run: the command, then its output flushed to disk (only its own files, so
# other programs' writes do not count). Prints seconds.
timed() {
    local output=$1
    shift
    rm -rf "$work/copy" "$work/show.exe"
    sync
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    find "$output" -type f -exec sync {} +
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
# Runs alternate, so a busy disk slows both alike; each keeps its best of five.
cp_time=999999
pack_time=999999
for _ in 1 2 3 4 5; do
    t=$(timed "$work/copy" cp -r "$work/photos" "$work/copy")
    cp_time=$(echo "if ($t < $cp_time) $t else $cp_time" | bc -l)
    t=$(timed "$work/show.exe" "$build/src/cli/pictavo-cli" pack "$work/show.orv" "$work/show.exe")
    pack_time=$(echo "if ($t < $pack_time) $t else $pack_time" | bc -l)
done
"$build/src/cli/pictavo-cli" pack "$work/show.orv" "$work/show.exe" >/dev/null
awk -v n="$count" -v b="$bytes" -v c="$cp_time" -v p="$pack_time" 'BEGIN {
    printf "%d photos, %.0f MB\n", n, b / 1e6
    printf "cp:   %.2f s, %.0f MB/s\n", c, b / 1e6 / c
    printf "pack: %.2f s, %.0f MB/s (%.2f of cp)\n", p, b / 1e6 / p, c / p
}'

cat >"$work/play.sh" <<PLAY
#!/usr/bin/env bash
"$work/show.exe" 2>/dev/null &
pid=\$!
sleep $seconds
grep VmHWM /proc/\$pid/status
kill \$pid
PLAY
chmod +x "$work/play.sh"
peak=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$work/play.sh" | awk '{print $2}')
awk -v k="$peak" -v s="$seconds" -v b="$(stat -c %s "$work/show.exe")" 'BEGIN {
    printf "pictavo-show on a %.0f MB show for %d s: peak resident memory %.0f MB\n", b / 1e6, s, k / 1024
}'

# From outside both programs: the probe starts the command and waits for the photo's noise at
# the screen's centre. The packed show is started cold each time; "Play Now!" is a key
# press in an editor that has the project open and has settled. The two alternate, so a
# busy machine slows both alike.
cat >"$work/first.sh" <<FIRST
#!/usr/bin/env bash
set -euo pipefail
mkdir -m 0700 -p "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
XDG_CONFIG_HOME="$work/config" "$build/src/app/pictavo" "$work/show.orv" 2>/dev/null &
editor=\$!
sleep 5
for _ in {1..11}; do
    "$work/firstpicture" 60 "$work/show.exe" >>"$work/show.ms"
    pkill -f "$work/show.exe"
    sleep 1
    xdotool search --name "Pictavo Pro - show" windowfocus
    sleep 0.5
    "$work/firstpicture" 60 xdotool key F5 >>"$work/play.ms"
    sleep 0.5
    xdotool key Escape
    sleep 1
done
kill \$editor
FIRST
chmod +x "$work/first.sh"
xvfb-run -a -s "-screen 0 1920x1080x24 -br" "$work/first.sh"
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
awk -v s="$(median "$work/show.ms")" -v p="$(median "$work/play.ms")" 'BEGIN {
    printf "first photo on screen: pictavo-show %d ms from start, \"Play Now!\" %d ms from F5 (%.2f of it)\n", s, p, s / p
}'
