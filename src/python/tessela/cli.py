"""The `tessela` console command: the command-line tool that the package carries.

    tessela convert examples/tank_valve.json --xmax 10 --umax 1 -o tank.json
    python3 -m tessela check examples/tank_valve.json tank.json

It runs the tool built with the package (tessela/bin/tessela), so every subcommand (convert,
compile, plot, check, simulate, info), option, output and exit status is the tool's own; see
docs/cli.md.
"""

import os
import pathlib
import subprocess
import sys
from typing import Optional, Sequence

TOOL = pathlib.Path(__file__).resolve().parent / "bin" / "tessela"


def main(argv: Optional[Sequence[str]] = None) -> int:
    """Runs the tool with argv (the command line's arguments when None) and returns its exit
    status. From the command line the tool takes the place of the Python process, so Ctrl-C
    and the exit status reach it as they would the tool started by hand."""
    if not os.access(TOOL, os.X_OK):
        print(f"tessela: the command-line tool is missing from this installation ({TOOL}); "
              "reinstall the package, or use build/bin/tessela of a build", file=sys.stderr)
        return 1
    args = [str(a) for a in (sys.argv[1:] if argv is None else argv)]
    if argv is None and os.name == "posix":
        sys.stdout.flush()
        sys.stderr.flush()
        os.execv(TOOL, ["tessela", *args])
    return subprocess.call(["tessela", *args], executable=TOOL)


if __name__ == "__main__":
    sys.exit(main())
