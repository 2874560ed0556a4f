"""python3 -m tessela: the console command (see tessela.cli)."""

import sys

from tessela.cli import main

sys.exit(main())
