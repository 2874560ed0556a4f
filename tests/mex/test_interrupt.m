function test_interrupt()
% Ctrl-C (SIGINT) during a conversion of several seconds, or during one MILP of seconds, stops
% it within a fraction of a second at any thread count, with the error tessela:interrupted; Octave stays usable and the
% next call is a clean one. SIGTERM ends Octave as promptly.
  [S, xmax, umax] = long_model();
  T = example_model('tank_valve');
  clean = tessela_with_globals(T);
  for threads = [1 4]
    system(sprintf('(sleep 1; kill -INT %d) &', getpid()));
    started = tic();
    err = expect_error(@() tessela(S, xmax, umax, struct('threads', threads, 'quiet', 1)), ...
                       'The conversion was interrupted.');
    % Measured: 0.01 to 0.04 s after the signal; the bound leaves room for a loaded machine.
    assert(toc(started) < 1 + 3, 'threads %d: stopped %.2f s after the start', threads, ...
           toc(started));
    assert(strcmp(err.identifier, 'tessela:interrupted'), 'identifier %s', err.identifier);
    global REGiter
    assert(REGiter > 0, 'REGiter %d', REGiter);
    pause(0.01);  % no interrupt is left pending
    assert(isequal(tessela_with_globals(T), clean), 'threads %d: the next call differs', threads);
  end

  % One MILP of seconds stops at its next node: Ctrl-C is polled during the search.
  M = long_milp_model(19);
  for threads = [1 4]
    system(sprintf('(sleep 1; kill -INT %d) &', getpid()));
    started = tic();
    err = expect_error(@() tessela(M, 1, 1, struct('threads', threads, 'quiet', 1)), ...
                       'The conversion was interrupted.');
    % Measured: 0.03 s after the signal; the whole MILP takes over 10 s.
    assert(toc(started) < 1 + 3, 'threads %d: the MILP stopped %.2f s after the start', ...
           threads, toc(started));
    assert(strcmp(err.identifier, 'tessela:interrupted'), 'identifier %s', err.identifier);
    pause(0.01);
    assert(isequal(tessela_with_globals(T), clean), 'threads %d: the call after the MILP', threads);
  end

  % SIGTERM: Octave's own way, its exit, comes at once and not after the conversion.
  script = [tempname() '.m'];
  fid = fopen(script, 'w');
  fprintf(fid, 'addpath(''%s'');\nload(''%s'');\n', fileparts(which('tessela')), save_model(S));
  fprintf(fid, 'tessela(S, [10; ones(12, 1)], 1, struct(''quiet'', 1, ''threads'', 1));\n');
  fclose(fid);
  [~, out] = system(sprintf(['cd "%s"; octave-cli --no-gui --norc -q "%s" > /dev/null 2>&1 & ' ...
                             'pid=$!; sleep 2; kill -TERM $pid; start=$(date +%%s%%N); ' ...
                             'wait $pid; echo $(( ($(date +%%s%%N) - start) / 1000000 ))'], ...
                            tempdir(), script));
  delete(script);
  ms = str2double(strtrim(out));
  assert(ms < 3000, 'Octave ended %s ms after SIGTERM', strtrim(out));
end

% x(k+1) = x/2 + u with the rows 2 (d1 + ... + dn) = n, which no binary combination meets
% (n odd) and branch and bound proves only after some 2^n nodes.
function S = long_milp_model(n)
  S = struct('nx', 1, 'nxr', 1, 'nxb', 0, 'nu', 1, 'nur', 1, 'nub', 0, 'nd', n, 'nz', 0, ...
             'ne', 2, 'A', 0.5, 'B1', 1, 'B2', zeros(1, n), 'B3', zeros(1, 0), ...
             'E1', [0; 0], 'E2', [2 * ones(1, n); -2 * ones(1, n)], 'E3', zeros(2, 0), ...
             'E4', [0; 0], 'E5', [n; -n]);
end

function file = save_model(S)
  file = [tempname() '.mat'];
  save('-v7', file, 'S');
end

function r = tessela_with_globals(S)
  global CRAi CRBi REGiter MILPiter LPiter init
  evalc('P = tessela(S, [10; 1], [1; 1]);');
  r = {P, CRAi, CRBi, REGiter, MILPiter, LPiter, init};
end
