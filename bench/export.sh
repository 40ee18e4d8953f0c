#!/usr/bin/env bash
# Video export against FFmpeg, in the same run: a show of 20 pictures (4000 x 3000 JPEGs),
# 3 s each, the standard effect set, with music, exported at 1920 x 1080, 30 fps, normal
# quality; FFmpeg makes the same slide show (pictures scaled and placed the same way, the same
# transition lengths as xfade fades, libx264 at the same preset and quality, the same music
# looped and faded). Prints seconds of video per wall second, our split between decoding,
# rendering and encoding, and the peak resident memory of both.
# Usage: bench/export.sh [BUILD_DIR [PICTURES]]   (a Release build with pictavo-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
count=${2:-20}
cli=$(pwd)/$build/src/cli/pictavo-cli
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed: apt-get install -y ffmpeg"; exit 1; }
[ -x "$cli" ] || { echo "build $cli first"; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install -y time"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fps=30
width=1920
height=1080

# Pictures: gradients with noise, so the JPEGs are as costly to decode as photographs.
for i in $(seq 1 "$count"); do
    ffmpeg -v error -y -f lavfi -i "gradients=s=4000x3000:seed=$i:nb_colors=4,noise=alls=25:allf=t" \
        -frames:v 1 -q:v 3 "$work/p$i.jpg" </dev/null
done
ffmpeg -v error -y -f lavfi -i "sine=frequency=330:duration=40" -f lavfi -i "sine=frequency=495:duration=40" \
    -filter_complex "[0][1]amerge=inputs=2" -ac 2 -ar 44100 "$work/music.wav" </dev/null

# The show: 3 s each, fitted at 90 % of the frame on black, no caption or shadow (FFmpeg
# has no equivalent of either), the standard effect set, music repeated.
{
    printf '%s\r\n' 3 90 Random RepeatMusic 'clBlack_clBlack' No Color Tile No No
    for i in $(seq 1 "$count"); do printf '%s\r\n' "$work/p$i.jpg"; done
    printf '%s\r\n' '[TRANS]' $("$cli" effects --standard-set) '[MUSIC]' "$work/music.wav"
} >"$work/show.orv"

"$cli" export "$work/show.orv" "$work/ours.mp4" --fps $fps --seed 1 --timeline >"$work/plan.txt"
total=$(awk '/^frames/{print $2}' "$work/plan.txt")
seconds=$(awk -v f="$total" -v r=$fps 'BEGIN{printf "%.3f", f/r}')

# The same timeline as an FFmpeg filter graph: a black first input the first picture fades in
# over, then each picture for its transition, still time and the next transition, chained
# with xfade at our start frames. The picture's place is the player's: 90 % of the frame
# height plus 3 pixels, centred (halves to even).
layout=$(awk -v W=$width -v H=$height 'function rne(x,  f){f=int(x); if (x-f>0.5||(x-f==0.5&&f%2)) f++; return f}
    BEGIN{h=rne(H*0.9)+3; w=rne(h*4000/3000); printf "%d %d %d %d", w, h, rne((W-w)/2), rne((H-h)/2)}')
read -r pw ph px py <<<"$layout"
inputs=(-f lavfi -t 10 -i "color=c=black:s=${width}x${height}:r=$fps")
filter=""
prev="0:v"
n=0
mapfile -t steps < <(grep '^picture' "$work/plan.txt")
for ((k = 0; k < ${#steps[@]}; ++k)); do
    read -r _ picture _ _ _ start _ trans _ still <<<"${steps[k]}"
    next_trans=0
    if ((k + 1 < ${#steps[@]})); then read -r _ _ _ _ _ _ _ next_trans _ _ <<<"${steps[k + 1]}"; fi
    frames=$((trans + still + next_trans))
    # Decoded and scaled once, then repeated: -loop 1 on the input would decode the photo
    # again for every frame, which no one making a slide show would do.
    inputs+=(-i "$work/p$((picture + 1)).jpg")
    n=$((n + 1))
    filter+="[$n:v]scale=${pw}:${ph},pad=${width}:${height}:${px}:${py}:black,setsar=1,format=yuv420p,"
    filter+="loop=loop=$((frames - 1)):size=1,setpts=N/$fps/TB,fps=$fps[s$n];"
    if ((trans == 0)); then trans=1; fi
    offset=$(awk -v s="$start" -v r=$fps 'BEGIN{printf "%.4f", s/r}')
    duration=$(awk -v t="$trans" -v r=$fps 'BEGIN{printf "%.4f", t/r}')
    if ((k == 0)); then filter+="[0:v]format=yuv420p[b0];"; prev="b0"; fi
    filter+="[$prev][s$n]xfade=transition=fade:duration=$duration:offset=$offset[x$n];"
    prev="x$n"
done
fade_start=$(awk -v s="$seconds" 'BEGIN{printf "%.3f", s-2}')
filter+="[$prev]trim=duration=$seconds[v];[$((n + 1)):a]atrim=duration=$seconds,afade=t=out:st=$fade_start:d=2[a]"
inputs+=(-stream_loop -1 -i "$work/music.wav")

run() { # NAME COMMAND...: wall seconds and peak RSS (MB) into $work/NAME.time
    local name=$1
    shift
    /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
}
rss() { awk '/Maximum resident/{printf "%.0f", $6/1024}' "$work/$1.time"; }
wall() {
    awk '/Elapsed \(wall/{n=split($8,t,":"); s=0; for(i=1;i<=n;i++) s=s*60+t[i]; printf "%.2f", s}' "$work/$1.time"
}

run ours "$cli" export "$work/show.orv" "$work/ours.mp4" --fps $fps --seed 1 --quality normal
run ffmpeg ffmpeg -v error -y "${inputs[@]}" -filter_complex "$filter" -map '[v]' -map '[a]' \
    -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -r $fps \
    -c:a aac -ar 48000 -ac 2 -movflags +faststart "$work/ffmpeg.mp4"

ours=$(wall ours)
theirs=$(wall ffmpeg)
echo "show: $count pictures 4000x3000, ${seconds} s of video at ${width}x${height} $fps fps"
awk -v s="$seconds" -v a="$ours" -v b="$theirs" 'BEGIN{
    printf "ours:   %6.2f s wall, %5.2f s of video per second\n", a, s/a
    printf "ffmpeg: %6.2f s wall, %5.2f s of video per second\n", b, s/b
    printf "speed ratio ours/ffmpeg: %.2f\n", b/a }'
echo "peak RSS: ours $(rss ours) MB, ffmpeg $(rss ffmpeg) MB"
echo "our split: $(sed -n 's/.*(\(.*\)).*/\1/p' "$work/ours.out" | sed 's/.*; //')"
for f in ours ffmpeg; do
    printf '%s: ' "$f"
    ffprobe -v error -show_entries format=duration -show_entries stream=codec_name \
        -of csv=p=0 "$work/$f.mp4" | tr '\n' ' '
    echo
done
