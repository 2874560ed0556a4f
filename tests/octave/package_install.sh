#!/bin/bash
# package_install.sh SOURCE WORK OCTAVE: builds the Octave package from SOURCE with
# scripts/octave-package, installs it with pkg into WORK (its own prefix and package list,
# nothing of the user's), loads it, converts and steps a model with the installed functions and checks
# that the MEX file pkg built holds its own GLPK, as the CMake one does.
set -euo pipefail
source=$1 work=$2 octave=$3
rm -rf "$work"
mkdir -p "$work"
"$source/scripts/octave-package" "$work" > /dev/null
tarball=$(ls "$work"/tessela-*.tar.gz)
mkdir -p "$work/prefix"
cd "$work"
"$octave" --no-gui --norc --no-history --eval "
  prefix = '$work/prefix';
  pkg('prefix', fullfile(prefix, 'share'), fullfile(prefix, 'lib'));
  pkg('local_list', fullfile(prefix, 'octave_packages'));
  said = evalc(\"pkg('install', '-local', '$tarball');\");
  assert(~isempty(strfind(said, 'tessela: compiling the MEX file from')), 'pkg install said: %s', said);
  pkg('load', 'tessela');
  assert(~isempty(strfind(which('tessela'), prefix)), 'tessela is not the installed one');
  assert(~isempty(strfind(evalc('help tessela'), 'P = tessela(S, xmax, umax, options)')));
  S = tessela_read('$source/examples/two_mode_rotation.json');
  evalc('P = tessela(S, 10, 1);');
  assert(P.n == 2 && isequal(tessela_find(P, [3; -2], 0.5), tessela_find(P, [3; 2], 0)));
  next = tessela_step(P, [3; -2], 0.5);
  assert(norm(next - (0.8 * [cos(pi/3) -sin(pi/3); sin(pi/3) cos(pi/3)] * [3; -2] + [0; 0.5])) < 1e-9);
  assert(norm(tessela_mld_step(S, [3; -2], 0.5) - next) < 1e-9, 'the MLD step of the package');
  status = system(['cmake -DFILE=' which('tessela') ' -DNM=nm -DREADELF=readelf' ...
                   ' -P $source/tests/mex/check_symbols.cmake']);
  assert(status == 0, 'the installed MEX file shares symbols with the host');
  pkg('unload', 'tessela');
  pkg('uninstall', '-local', 'tessela');
  printf('PASS package: %s installs, loads and converts\n', '$(basename "$tarball")');
"
