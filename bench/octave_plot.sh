#!/bin/sh
# Times tessela_plot (octave/inst) off screen on the tool's result of a generated model
# (default grid 32: 1024 regions, each with its own dynamics, all in the default slice).
# Usage: bench/octave_plot.sh BUILD_DIR [chain|grid K]
set -eu
build=$1
family=${2:-grid}
k=${3:-32}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
box=$("$build/bench/write_model" "$family" "$k" "$work/S.mat")
# shellcheck disable=SC2086
"$build/bin/tessela" convert "$work/S.mat" $box -q -o "$work/P.json"
cat > "$work/run.m" <<OCTAVE
addpath('$here/octave/inst', '$build/mex');
graphics_toolkit gnuplot;
P = tessela_read('$work/P.json');
figure('visible', 'off');
tic; h = tessela_plot(P); t = toc;
printf('tessela_plot: %d regions, %d patches in %.2f s\n', P.n, numel(h), t);
tic; print('-dpngcairo', '$work/p.png'); t = toc;
printf('print -dpngcairo: %.2f s\n', t);
OCTAVE
octave --no-gui -q "$work/run.m"
