function err = expect_error(f, message)
% EXPECT_ERROR  Calls f(), which must fail; its message must be exactly `message` unless that
% is empty. Returns the error.
  try
    f();
  catch err
    if ~isempty(message) && ~strcmp(err.message, message)
      error('expected the error\n  "%s"\nbut got\n  "%s"', message, err.message);
    end
    return;
  end
  error('expected the error "%s", but the call succeeded', message);
end
