#!/bin/sh
# private_glpk.sh GLPK OUTPUT REPLACEMENT.o...: writes OUTPUT, a copy of Debian's static GLPK
# archive GLPK that can live inside a shared object (the MEX file's own GLPK). The archive is
# built for executables: its references to stdin, stdout and stderr assume copy relocations,
# and its members tls.o and stdc.o keep thread-local data in the executable's own TLS block.
# The references are renamed to tessela_glpk_std* and the two members are replaced by the
# REPLACEMENT objects (private_glpk.cpp). Uses ar and objcopy ($AR, $OBJCOPY).
set -eu
glpk=$1 output=$2
shift 2
: "${AR:=ar}" "${OBJCOPY:=objcopy}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for object in "$@"; do
  case $object in /*) ;; *) object=$PWD/$object ;; esac
  set -- "$@" "$object"
  shift
done
(cd "$work" && "$AR" x "$glpk")
replaced=0
for member in "$work"/*.o; do
  case ${member##*/} in
    tls.o | *-tls.o | stdc.o | *-stdc.o) rm "$member"; replaced=$((replaced + 1)) ;;
    *) "$OBJCOPY" --redefine-sym stdin=tessela_glpk_stdin --redefine-sym stdout=tessela_glpk_stdout \
         --redefine-sym stderr=tessela_glpk_stderr "$member" ;;
  esac
done
if [ "$replaced" -ne 2 ]; then
  echo "$glpk: expected the members tls.o and stdc.o, found $replaced of them" >&2
  exit 1
fi
rm -f "$output"
"$AR" qcs "$output" "$work"/*.o "$@"
