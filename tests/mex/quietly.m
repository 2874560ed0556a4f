function printed = quietly(f)
% QUIETLY  Calls f() with what it prints to the command window captured and returned.
  printed = evalc('f();');
end
