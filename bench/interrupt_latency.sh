#!/bin/sh
# The time from SIGINT or SIGTERM to the tool's exit during a conversion of a chain of 13
# switched units, per signal and thread count: bench/interrupt_latency.sh [BUILD_DIR]
set -eu
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
box=$("$build/bench/write_model" chain 13 "$work/S.mat")
for sig in INT TERM; do
  for threads in 1 4 $(nproc); do
    # shellcheck disable=SC2086
    "$build/bin/tessela" convert "$work/S.mat" $box --threads "$threads" -o "$work/P.mat" \
      > "$work/out" 2> /dev/null &
    pid=$!
    while ! grep -q "Examining region 500 " "$work/out" 2> /dev/null; do sleep 0.01; done
    start=$(date +%s%N)
    kill -"$sig" "$pid"
    status=0
    wait "$pid" || status=$?
    end=$(date +%s%N)
    left=$(find "$work" -name '.P.mat.tmp*' | wc -l)
    echo "SIG$sig threads=$threads: exit $status after $(( (end - start) / 1000000 )) ms, $left temporary files left"
  done
done
