function test_reload_with_threads()
% Unloading the MEX file after conversions that ran on worker threads, and loading it again,
% over and over: the workers have ended when `clear tessela` returns, every thread count gives
% the sequential record, and the process survives to the end.
  S = example_model('tank_valve');
  evalc('expected = tessela(S, [10; 1], [1; 1], struct(''threads'', 1));');
  clear tessela;
  before = thread_count();
  for k = 1:8
    for threads = [2 4 nproc()]
      evalc('P = tessela(S, [10; 1], [1; 1], struct(''threads'', threads));');
      assert(isequal(P, expected), 'threads = %d differs after %d reloads', threads, k - 1);
    end
    assert(thread_count() > before, 'no worker thread ran');
    clear tessela;
    assert(thread_count() == before, '%d threads left after the unload, %d before', ...
           thread_count(), before);
  end
  % Inside a function, clear mex takes effect when the function returns; load it again first.
  evalc('P = tessela(S, [10; 1], [1; 1], struct(''threads'', 4));');
  clear mex;
  assert(isequal(P, expected));
end

function n = thread_count()
  n = numel(dir('/proc/self/task')) - 2;
end
