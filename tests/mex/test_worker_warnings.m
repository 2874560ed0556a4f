function test_worker_warnings()
% A warning raised while a region is examined is a host warning on every thread count, also
% when a worker thread examined the region: lastwarn holds it with its identifier, and the
% command window shows it as a warning, not as text of the report. The model: z1 + z2 = x
% and z1 + z2 = 1, so K3 has rank 1.
  S = struct('nx', 1, 'nxr', 1, 'nxb', 0, 'nu', 0, 'nur', 0, 'nub', 0, 'nd', 0, 'nz', 2, ...
             'ne', 4, 'A', 1, 'B1', zeros(1, 0), 'B2', zeros(1, 0), 'B3', [1 1], ...
             'E1', zeros(4, 0), 'E2', zeros(4, 0), 'E3', [1 1; -1 -1; 1 1; -1 -1], ...
             'E4', [1; -1; 0; 0], 'E5', [0; 0; 1; -1]);
  for threads = [1 2 4]
    lastwarn('');
    printed = evalc('tessela(S, 2, [], struct(''threads'', threads));');
    [msg, id] = lastwarn();
    assert(strncmp(msg, 'Rank deficient, rank = 1, tol = ', 32) && strcmp(id, 'tessela:rankDeficient'), ...
           'threads = %d: lastwarn "%s" (%s)', threads, msg, id);
    assert(numel(strfind(printed, 'warning: Rank deficient')) == 1 && ...
           numel(strfind(printed, 'Rank deficient')) == 1, ...
           'threads = %d: the command window shows\n%s', threads, printed);
  end
end
