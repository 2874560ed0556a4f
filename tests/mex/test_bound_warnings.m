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

  % A bound that is zero or negative is warned about with the same identifier.
  lastwarn('');
  evalc('P = tessela(S, [10; 0], 1);');
  [msg, id] = lastwarn();
  assert(strncmp(msg, 'The bound xmax(2) holds 0;', 26) && strcmp(id, 'tessela:bounds'), ...
         'lastwarn "%s" (%s)', msg, id);

  warning('off', 'tessela:bounds');
  lastwarn('');
  printed = evalc('tessela(S);');
  warning('on', 'tessela:bounds');
  assert(isempty(strfind(printed, 'warning')) && isempty(lastwarn()), 'warning off ignored');
end
