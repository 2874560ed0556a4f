function test_debug_on()
% DEBUG_ON set at the prompt is read by the library at the start of the call (a value it cannot
% hold, or a text, is refused by name), turns its input checks on without changing the result, and is
% handed back unchanged.
  S = example_model('two_mode_rotation');
  global DEBUG_ON
  DEBUG_ON = [];
  evalc('plain = tessela(S, 10, 1);');
  DEBUG_ON = int8(1);
  expect_error(@() quietly(@() tessela(S, 10, 1)), ...
               'tessela: the global DEBUG_ON must be a real double matrix, not an int8 matrix.');
  DEBUG_ON = 'yes';
  expect_error(@() quietly(@() tessela(S, 10, 1)), ...
               'The global DEBUG_ON must be a number or a logical value, not a text.');
  assert(strcmp(DEBUG_ON, 'yes'));
  for on = {1, true}
    DEBUG_ON = on{1};
    evalc('checked = tessela(S, 10, 1);');
    assert(isequal(plain, checked), 'DEBUG_ON changed the result');
    assert(isequal(DEBUG_ON, on{1}) && strcmp(class(DEBUG_ON), class(on{1})));
  end
  DEBUG_ON = [];
end
