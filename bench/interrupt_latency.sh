#!/bin/sh
# The time from SIGINT or SIGTERM to the end of the call, per signal and thread count: in the
# tool during a conversion of a chain of 13 switched units; then during one MILP of seconds
# (a generated model whose mode search has 2^19 nodes to visit) in the tool, in Octave (the
# MEX file) and in Python.
# Usage: bench/interrupt_latency.sh [BUILD_DIR]
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
box=$("$build/bench/write_model" chain 13 "$work/S.mat")
echo "chain 13, signal once 500 pieces are examined (tool):"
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
    echo "  SIG$sig threads=$threads: exit $status after $(( (end - start) / 1000000 )) ms, $left temporary files left"
  done
done

# x(k+1) = x/2 + u with the rows 2 (d1 + ... + d19) = 19: no binary combination meets them,
# which branch and bound proves after some 2^19 nodes (over 10 s on this machine).
n=19
twos=$(yes 2 | head -n $n | paste -sd, -)
minus=$(yes -- -2 | head -n $n | paste -sd, -)
cat > "$work/milp.json" <<JSON
{"nx": 1, "nxr": 1, "nxb": 0, "nu": 1, "nur": 1, "nub": 0, "nd": $n, "nz": 0, "ne": 2,
 "A": 0.5, "B1": 1, "B2": [[$twos]], "B3": {"size": [1, 0], "data": []}, "E1": [0, 0],
 "E2": [[$twos], [$minus]], "E3": {"size": [2, 0], "data": []}, "E4": [0, 0], "E5": [$n, -$n]}
JSON
echo "one MILP of seconds, signal 1 s into the call:"
for sig in INT TERM; do
  for threads in 1 4 $(nproc); do
    "$build/bin/tessela" convert "$work/milp.json" --xmax 1 --umax 1 --threads "$threads" \
      -o "$work/M.json" > /dev/null 2>&1 &
    pid=$!
    sleep 1
    start=$(date +%s%N)
    kill -"$sig" "$pid"
    status=0
    wait "$pid" || status=$?
    end=$(date +%s%N)
    echo "  tool SIG$sig threads=$threads: exit $status after $(( (end - start) / 1000000 )) ms"
  done
done
if command -v octave-cli > /dev/null && [ -f "$build/mex/tessela.mex" ]; then
  octave-cli --no-gui --norc -q --eval "
    addpath('$build/mex', '$here/octave/inst');
    S = tessela_read('$work/milp.json');
    for threads = [1 4 $(nproc)]
      system(sprintf('(sleep 1; date +%%s%%N > $work/sent; kill -INT %d) &', getpid()));
      try
        tessela(S, 1, 1, struct('threads', threads, 'quiet', 1));
      catch err
        [~, stopped] = system('date +%s%N');
      end
      pause(0.2);
      ms = (str2double(stopped) - str2double(fileread('$work/sent'))) / 1e6;
      printf('  Octave Ctrl-C threads=%d: %s after %.0f ms\n', threads, err.identifier, ms);
    end" 2>&1 | grep -v "while preparing to exit" || true
fi
if /usr/bin/python3 -c 'import numpy' 2> /dev/null && [ -d "$build/python/tessela" ]; then
  PYTHONPATH="$build/python" /usr/bin/python3 - "$work/milp.json" "$(nproc)" <<'PY'
import os, signal, sys, threading, time
import tessela
for threads in (1, 4, int(sys.argv[2])):
    sent = []
    def press():
        time.sleep(1)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)
    t = threading.Thread(target=press)
    t.start()
    try:
        tessela.convert(sys.argv[1], 1, 1, threads=threads, quiet=True)
    except KeyboardInterrupt:
        stopped = time.monotonic()
    t.join()
    print(f"  Python Ctrl-C threads={threads}: KeyboardInterrupt after {1000 * (stopped - sent[0]):.0f} ms")
PY
fi
