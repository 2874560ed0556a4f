#!/bin/sh
# Conversions of generated chains and grids through the tool, one per process, each writing
# its record (a MAT-file, v7, in a temporary directory unless the options give another -o),
# under /usr/bin/time: regions, wall and CPU seconds, CPU milliseconds per region and the
# maximum resident set. Usage: bench/scale.sh TESSELA WRITE_MODEL THREADS MODEL... [-- OPTIONS]
# where MODEL is chain:K or grid:K, e.g.
#   bench/scale.sh build/bin/tessela build/bench/write_model 8 chain:12 grid:50 -- --merge none
set -eu
tool=$1 writer=$2 threads=$3
shift 3
models=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do models="$models $1"; shift; done
[ $# -gt 0 ] && shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%-10s %8s %9s %9s %12s %9s\n' model regions wall_s cpu_s cpu_ms/reg max_MB
for m in $models; do
  family=${m%%:*} k=${m#*:}
  box=$("$writer" "$family" "$k" "$dir/model.mat")
  # shellcheck disable=SC2086
  /usr/bin/time -f '%e %U %S %M' -o "$dir/time" "$tool" convert "$dir/model.mat" $box -q \
    --threads "$threads" -o "$dir/record.mat" "$@" > "$dir/out"
  regions=$(grep -o '[0-9]* region' "$dir/out" | tail -1 | cut -d' ' -f1)
  read -r wall user sys kb < "$dir/time"
  awk -v m="${family}_$k" -v r="$regions" -v w="$wall" -v u="$user" -v s="$sys" -v kb="$kb" \
    'BEGIN { printf "%-10s %8d %9.2f %9.2f %12.3f %9.0f\n", m, r, w, u + s, 1000 * (u + s) / r, kb / 1024 }'
done
