function pre_install(~)
% PRE_INSTALL  Run by pkg install before it builds: says what the build is about to do, since
% pkg shows nothing of make's output unless asked (pkg install -verbose).
  sources = dir(fullfile('src', 'tessela', 'src', '*', '*.cpp'));   % pkg runs this in the package
  cores = nproc();
  printf(['tessela: compiling the MEX file from %d C++ sources on %d cores (about %d s; ' ...
          'pkg install -verbose shows each command) ...\n'], numel(sources), cores, ...
         round(30 + 240 / cores));
  fflush(stdout);
end
