#!/usr/bin/env bash
# Installs the package with pip into a fresh virtual environment (system site packages, no
# index: nothing is downloaded) and converts an example with the installed copy.
# Usage: pip_install.sh PYTHON SOURCE_DIR WORK_DIR
set -euo pipefail
python="$1" source="$2" work="$3"
rm -rf "$work/venv"
mkdir -p "$work"
"$python" -m venv --system-site-packages --without-pip "$work/venv"
TESSELA_PIP_BUILD_DIR="$work/cmake" "$work/venv/bin/python" -m pip install --quiet \
  --no-build-isolation --no-index --no-deps "$source"
cd "$work"
"$work/venv/bin/python" - "$source/examples/two_mode_rotation.json" "$work/venv" <<'PY'
import sys
import tessela
assert tessela.__file__.startswith(sys.argv[2]), tessela.__file__
P = tessela.convert(sys.argv[1], 10, 1, quiet=True)
assert P.n == 2, P.n
print("installed", tessela.__file__, "converts:", P.n, "regions")
PY
