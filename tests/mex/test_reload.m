function test_reload()
% Unloading the MEX file (clear tessela, clear mex) and loading it again: the library starts
% afresh, and the globals, which live in the host, keep their values across the reload.
  S = example_model('two_mode_rotation');
  evalc('first = tessela(S, 10, 1);');
  global CRBi
  box = CRBi;
  clear tessela;
  assert(isequal(CRBi, box));
  clear mex;
  evalc('again = tessela(S, 10, 1);');
  assert(isequal(first, again));
end
