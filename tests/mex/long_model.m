function [S, xmax, umax] = long_model()
% LONG_MODEL  A chain of 13 switched units (8192 regions, several seconds to convert), written
% by the tests' own model writer, with its box.
  file = [tempname() '.mat'];
  [status, ~] = system(sprintf('"%s" chain 13 "%s"', getenv('TESSELA_WRITE_MODEL'), file));
  assert(status == 0, 'the model writer failed');
  loaded = load(file, 'S');
  delete(file);
  S = loaded.S;
  xmax = [10; ones(12, 1)];
  umax = 1;
end
