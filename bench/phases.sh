#!/bin/bash
# Phase by phase: each generated model converted by the tool, writing its record (MAT v7), on a
# pseudo-terminal (script), so that the tool's progress line names the phase it is in. Sampled
# every 0.1 s: when the merge begins and when it ends (the first phase after it: the bound rows,
# the record or its write; wall seconds from the start) and the peak resident set by then
# (VmHWM); then the totals of /usr/bin/time. The line appears after the
# first second and at most every 0.2 s, so a phase that ends in the first second shows as "-"
# and a merge too short to be drawn as 0.
# Usage: bench/phases.sh TESSELA WRITE_MODEL THREADS MODEL... [-- OPTIONS]
# where MODEL is chain:K, grid:K or thermostats:K, e.g.
#   bench/phases.sh build/bin/tessela build/bench/write_model 8 chain:12 chain:14 chain:16
set -eu
tool=$(realpath "$1") writer=$(realpath "$2") threads=$3
shift 3
models=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do models="$models $1"; shift; done
[ $# -gt 0 ] && shift
extra="$*"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%-14s %8s %9s %9s %9s %9s %9s %10s %9s %9s %11s\n' model regions explore_s merge_s \
  after_s wall_s cpu_s explore_MB merge_MB peak_MB KB_per_reg
for m in $models; do
  family=${m%%:*} k=${m#*:}
  box=$("$writer" "$family" "$k" "$dir/model.mat")
  rm -f "$dir/pid" "$dir/tty" "$dir/time"
  : > "$dir/tty"
  script -qf -c "/usr/bin/time -f '%e %U %S %M' -o $dir/time sh -c 'echo \$\$ > $dir/pid; exec $tool convert $dir/model.mat $box -q --threads $threads -o $dir/record.mat $extra'" \
    "$dir/tty" > /dev/null &
  spid=$!
  start=$(date +%s.%N)
  phase="" hwm=0 t_merge="-" t_write="-" mb_explore="-" mb_merge="-"
  while kill -0 "$spid" 2> /dev/null; do
    sleep 0.1
    [ -s "$dir/pid" ] || continue
    h=$(awk '/^VmHWM/ { print $2 }' "/proc/$(cat "$dir/pid")/status" 2> /dev/null || true)
    [ -n "$h" ] && hwm=$h
    now=$(tr '\r' '\n' < "$dir/tty" | grep -ao '^[a-z]*:' | tail -1 || true)
    if [ -n "$now" ] && [ "$now" != "$phase" ]; then
      t=$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }')
      case $now in
        exploring:) ;;
        merging:) [ "$t_merge" = "-" ] && t_merge=$t mb_explore=$((hwm / 1024)) ;;
        *)
          if [ "$t_write" = "-" ]; then
            t_write=$t mb_merge=$((hwm / 1024))
            if [ "$t_merge" = "-" ]; then t_merge=$t mb_explore=$mb_merge; fi
          fi
          ;;
      esac
      phase=$now
    fi
  done
  wait "$spid" || true
  regions=$(tr '\r' '\n' < "$dir/tty" | grep -ao 'Wrote .*: [0-9]* region' | grep -o '[0-9]* region' | cut -d' ' -f1)
  read -r wall user sys kb < "$dir/time"
  awk -v m="${family}_$k" -v r="$regions" -v w="$wall" -v u="$user" -v s="$sys" -v kb="$kb" \
    -v tm="$t_merge" -v tw="$t_write" -v me="$mb_explore" -v mm="$mb_merge" 'BEGIN {
      merge = (tm != "-" && tw != "-") ? sprintf("%.1f", tw - tm) : "-"
      write = (tw != "-") ? sprintf("%.1f", w > tw ? w - tw : 0) : "-"
      printf "%-14s %8d %9s %9s %9s %9.1f %9.1f %10s %9s %9.0f %11.1f\n", m, r, tm, merge, write,
             w, u + s, me, mm, kb / 1024, kb / r }'
done
