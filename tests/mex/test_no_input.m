function test_no_input()
% No input: the banner, then the library's error, with the text exactly as the library has it.
  failed = false;
  printed = evalc('try, tessela(); catch err, failed = true; end');
  assert(failed, 'tessela() did not fail');
  assert(strcmp(err.message, 'Not enought input arguments'), 'message "%s"', err.message);
  assert(strcmp(err.identifier, 'tessela:error'));
  assert(strncmp(printed, sprintf('\n\nTESSELA - '), 10), 'banner missing:\n%s', printed);
  assert(isempty(strfind(printed, 'Examining')) && isempty(strfind(printed, 'warning')));
end
