function test_answer_without_output()
% A call with no output stores the record in ans, as for any host function.
  S = example_model('coulomb_friction');
  printed = evalc('tessela(S, 10, 1);');
  assert(exist('ans', 'var') == 1, 'ans was not set');
  assert(isstruct(ans) && ans.n == 2);
  shown = evalc('tessela(S, 10, 1)');
  assert(~isempty(regexp(shown, 'ans =\s+scalar structure', 'once')), 'ans not shown:\n%s', shown);
end
