function test_unwinding()
% Every failure inside the MEX file reaches the host as an error with the identifier
% tessela:error and the library's text, '%' signs included; a warning the user made an
% error becomes the error with the warning's text; the host goes on working.
  cases = {
    'error',     'the library''s own message, 100% exact'
    'bad_alloc', 'tessela: the call failed: out of memory'
    'std',       'tessela: the call failed: a logic error'
    'other',     'tessela: the call failed: an unknown exception'
  };
  for k = 1:rows(cases)
    err = expect_error(@() edge_probe('throw', cases{k, 1}), cases{k, 2});
    assert(strcmp(err.identifier, 'tessela:error'));
  end

  text = 'No bounds on u specified -- Assuming default';
  warning('error', 'tessela:bounds');
  expect_error(@() edge_probe('warning', text), text);
  warning('on', 'tessela:bounds');
  lastwarn('');
  evalc('edge_probe(''warning'', text);');
  [msg, id] = lastwarn();
  assert(strcmp(msg, text) && strcmp(id, 'tessela:bounds'));

  % A host function that fails inside a trapped call leaves the host in order.
  expect_error(@() edge_probe('call', 'error', 0, 'my:id', 'boom'), '');
  for k = 1:3
    assert(isequal(edge_probe('roundtrip', k), k));
  end
end
