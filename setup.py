"""Builds the extension tessela._tessela with the project's CMake build.

    python3 -m pip install --no-build-isolation .

needs nothing but Debian packages (see scripts/setup): CMake configures a build of the core,
the module and the command-line tool only, in build/pip (or $TESSELA_PIP_BUILD_DIR), and the
module and the tool (tessela/bin/tessela, which the console command `tessela` runs) are copied
into the wheel beside the pure-Python files of src/python/tessela.
"""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        build = pathlib.Path(os.environ.get("TESSELA_PIP_BUILD_DIR", ROOT / "build" / "pip"))
        # The build type of scripts/setup, so that the installed module is the tested one.
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build),
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DTESSELA_TESTS=OFF",
                        "-DTESSELA_BENCH=OFF", "-DTESSELA_MEX=OFF",
                        f"-DPython_EXECUTABLE={sys.executable}"], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 1, 6)))
        subprocess.run(["cmake", "--build", str(build), "--target", "tessela_python", "tessela_cli",
                        "-j", jobs], check=True)
        built = next((build / "python" / "tessela").glob("_tessela*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        # The tool that the console command `tessela` (tessela.cli) runs.
        tool = target.parent / "bin" / "tessela"
        tool.parent.mkdir(exist_ok=True)
        shutil.copy2(build / "bin" / "tessela", tool)


# setuptools' own files go below build/ too, beside the CMake build, not into the sources.
setup(ext_modules=[Extension("tessela._tessela", sources=[])], cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": str(ROOT / "build" / "setuptools")},
               "egg_info": {"egg_base": str(ROOT / "build")}})
