#!/bin/sh
# Times tessela_read and tessela_write (octave/inst) on the tool's result file of a generated
# model (default chain 10: 1024 regions, 3.5 MB of JSON) and prints Octave's peak memory.
# Usage: bench/octave_files.sh BUILD_DIR [chain|grid K]
set -eu
build=$1
family=${2:-chain}
k=${3:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
box=$("$build/bench/write_model" "$family" "$k" "$work/S.mat")
# shellcheck disable=SC2086
"$build/bin/tessela" convert "$work/S.mat" $box -q -o "$work/P.json"
cat > "$work/run.m" <<OCTAVE
addpath('$build/mex', '$here/octave/inst');
info = dir('$work/P.json');
tic; [P, c] = tessela_read('$work/P.json'); t = toc;
printf('tessela_read:  %d regions, %.1f MB in %.2f s\n', P.n, info.bytes / 1e6, t);
c.P = P;
tic; tessela_write('$work/Q.json', orderfields(c, {'P', 'MILPiter', 'LPiter', 'REGiter'})); t = toc;
printf('tessela_write: %.2f s\n', t);
OCTAVE
/usr/bin/time -f 'peak resident set: %M kB' octave --no-gui -q "$work/run.m"
cmp -s "$work/P.json" "$work/Q.json" && echo "written file equals the tool's"
