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

  % The same MILP on a worker thread, while the calling thread waits for its piece: the
  % calling thread asks Octave meanwhile, so that the worker's search stops too.
  L = late_long_milp_model(23);
  system(sprintf('(sleep 1; kill -INT %d) &', getpid()));
  started = tic();
  err = expect_error(@() tessela(L, 10, 1, struct('threads', 4, 'quiet', 1)), ...
                     'The conversion was interrupted.');
  % Measured: 0.01 s after the signal; the MILP takes minutes.
  assert(toc(started) < 1 + 3, 'a worker''s MILP stopped %.2f s after the start', toc(started));
  assert(strcmp(err.identifier, 'tessela:interrupted'), 'identifier %s', err.identifier);
  pause(0.01);
  assert(isequal(tessela_with_globals(T), clean), 'the call after a worker''s MILP');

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

% Two thresholds delta_k = [x_k >= 5] on x in [-10, 10]^2, and the rows 2 (d1 + ... + dn) = n
% of long_milp_model only where both hold: the box and the first pieces take one quick MILP
% each, the piece x1, x2 >= 5 comes third, when the workers are in, and takes minutes.
function S = late_long_milp_model(n)
  M = 15; Mp = 5 + 1e-3; eps = 1e-3; nd = 2 + n;
  E2 = zeros(6, nd); E4 = zeros(6, 2); E5 = zeros(6, 1);
  for k = 1:2
    E2(2 * k - 1, k) = M;   E4(2 * k - 1, k) = 1;  E5(2 * k - 1) = M - 5;
    E2(2 * k, k) = -Mp;     E4(2 * k, k) = -1;     E5(2 * k) = 5 - eps;
  end
  E2(5, :) = [n, n, 2 * ones(1, n)];   E5(5) = 3 * n;
  E2(6, :) = [n, n, -2 * ones(1, n)];  E5(6) = n;
  S = struct('nx', 2, 'nxr', 2, 'nxb', 0, 'nu', 1, 'nur', 1, 'nub', 0, 'nd', nd, 'nz', 0, ...
             'ne', 6, 'A', 0.5 * eye(2), 'B1', [1; 0], 'B2', zeros(2, nd), ...
             'B3', zeros(2, 0), 'E1', zeros(6, 1), 'E2', E2, 'E3', zeros(6, 0), 'E4', E4, ...
             'E5', E5);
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
