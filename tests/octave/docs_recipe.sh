#!/bin/bash
# docs_recipe.sh SOURCE WORK OCTAVE: runs the build recipe of docs/mex.md ("From apt-get to a
# converted model") as written, in a fresh copy of the sources in WORK: the packages of its
# apt-get line must be installed, the other commands run one after the other, and the MEX file
# they make must convert the two-mode example.
set -euo pipefail
source=$1 work=$2 octave=$3
rm -rf "$work"
mkdir -p "$work/tessela"
# A fresh copy: the files of the repository, without a build of any kind.
(cd "$source" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$work/tessela")
block=$(awk '/^## From apt-get to a converted model/ {on = 1} on && /^```/ {n++; if (n == 2) exit; next}
             on && n == 1' "$source/docs/mex.md")
[ -n "$block" ] || { echo "docs/mex.md: no recipe found" >&2; exit 1; }
apt=$(printf '%s\n' "$block" | sed -n 's/^sudo apt-get install -y //p')
for p in $apt; do
  dpkg -s "$p" > /dev/null 2>&1 || { echo "the recipe's package $p is not installed" >&2; exit 1; }
done
printf '%s\n' "$block" | grep -v -e '^sudo apt-get' -e '^git clone' > "$work/recipe.sh"
cd "$work/tessela"
bash -euo pipefail "$work/recipe.sh"
"$octave" --no-gui --norc --no-history --eval "
  S = jsondecode(fileread('examples/two_mode_rotation.json'));
  evalc('P = tessela(S, 10, 1);');
  assert(P.n == 2, 'the MEX file of the recipe gives %d regions', P.n);
  assert(~isempty(strfind(evalc('help tessela'), 'P = tessela(S, xmax, umax, options)')));
  printf('PASS docs_recipe: the build recipe of docs/mex.md makes a working tessela.mex\n');
"
