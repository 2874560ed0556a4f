function test_bound_warnings()
% The bound warnings, also the one on a bound that is zero or negative, are host warnings
% with the identifier tessela:bounds and the library's exact text: the one on u comes first,
% lastwarn holds the one on x, and the user's warning settings (off, or turned into errors)
% apply.
  u_text = 'No bounds on u specified -- Assuming default';
  x_text = 'No bounds on x specified -- Assuming default';
  S = example_model('two_mode_rotation');

  lastwarn('');
  printed = evalc('tessela(S);');
  [msg, id] = lastwarn();
  assert(strcmp(msg, x_text) && strcmp(id, 'tessela:bounds'), 'lastwarn "%s" (%s)', msg, id);
  at_u = strfind(printed, ['warning: ' u_text]);
  at_x = strfind(printed, ['warning: ' x_text]);
  assert(numel(at_u) == 1 && numel(at_x) == 1 && at_u < at_x, 'warnings in\n%s', printed);

  % Only the bound that is missing (or empty) is warned about.
  printed = evalc('tessela(S, 5, [], []);');
  assert(~isempty(strfind(printed, u_text)) && isempty(strfind(printed, x_text)));

  % Warnings as errors: the first warning, the one on u, ends the call with its own text.
  warning('error', 'tessela:bounds');
  expect_error(@() quietly(@() tessela(S)), u_text);
  warning('on', 'tessela:bounds');

  % A bound that is zero (the box is a slice) or negative (the box is empty) is warned about
  % with the same identifier, in the library's words.
  lastwarn('');
  evalc('P = tessela(S, [10; 0], 1);');
  [msg, id] = lastwarn();
  assert(strcmp(msg, ['The bound xmax(2) holds 0: the box holds only x2 = 0, a slice without ' ...
                      'interior, and the regions found describe the model on that slice only.']) ...
         && strcmp(id, 'tessela:bounds'), 'lastwarn "%s" (%s)', msg, id);
  lastwarn('');
  evalc('P = tessela(S, 10, -1);');
  [msg, id] = lastwarn();
  assert(strcmp(msg, 'The bound umax holds -1: a negative bound leaves the box empty, and no region is found.') ...
         && strcmp(id, 'tessela:bounds') && P.n == 0, 'lastwarn "%s" (%s), %d regions', msg, id, P.n);

  warning('off', 'tessela:bounds');
  lastwarn('');
  printed = evalc('tessela(S);');
  warning('on', 'tessela:bounds');
  assert(isempty(strfind(printed, 'warning')) && isempty(lastwarn()), 'warning off ignored');
end
