function test_memory()
% Two hundred conversions in one Octave process, every fifth one failing, leave the resident
% memory where it was after a warm-up; the growth is printed for the record. The warm-up is long
% enough for each thread of the worker pool to have reached its own working size, also on a
% loaded machine, where some workers join late.
  S = example_model('tank_valve');
  broken = S;
  broken.nu = 'two';
  for k = 1:200
    one_call(S, broken, k);
  end
  before = resident_kb();
  for k = 1:200
    one_call(S, broken, k);
  end
  growth = resident_kb() - before;
  printf('resident memory: %d kB before, growth %d kB over 200 calls\n', before, growth);
  assert(growth < 1024, 'resident memory grew by %d kB over 200 calls', growth);
end

function one_call(S, broken, k)
  if mod(k, 5) == 0
    expect_error(@() quietly(@() tessela(broken, [10; 1], [1; 1])), '');
  else
    evalc('P = tessela(S, [10; 1], [1; 1]);');
  end
end

function kb = resident_kb()
  status = fileread('/proc/self/status');
  kb = str2double(regexp(status, 'VmRSS:\s*(\d+)', 'tokens', 'once'){1});
end
