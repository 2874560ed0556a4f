#!/usr/bin/env bash
# Installs the package with pip into a fresh virtual environment (system site packages, no
# index: nothing is downloaded), converts an example with the installed copy, and runs the
# console command `tessela` it installs, whose text and files must be those of the tool TOOL.
# Usage: pip_install.sh PYTHON SOURCE_DIR WORK_DIR TOOL
set -euo pipefail
python="$1" source="$2" work="$3" tool="$4"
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

# The console command and python -m tessela: the tool's text and files, run from the venv.
example="$source/examples/two_mode_rotation.json"
timing='s/TESSELA: *[0-9.]* s//'
"$tool" convert "$example" --xmax 10 --umax 1 -o "$work/by_tool.json" | sed -e "$timing" -e 's/by_tool/OUT/' >"$work/by_tool.txt"
"$work/venv/bin/tessela" convert "$example" --xmax 10 --umax 1 -o "$work/by_command.json" |
  sed -e "$timing" -e 's/by_command/OUT/' >"$work/by_command.txt"
diff "$work/by_tool.txt" "$work/by_command.txt"
cmp "$work/by_tool.json" "$work/by_command.json"
"$work/venv/bin/python" -m tessela --version | grep -qx "tessela $("$work/venv/bin/python" -c 'import tessela; print(tessela.__version__)')"
echo "console command: $(command -v "$work/venv/bin/tessela") converts as the tool does"
