function s = point_text(x, u)
% POINT_TEXT  "x = [3 -2], u = [0.5]": a point for messages, numbers in %g form.
  s = sprintf('x = [%s], u = [%s]', strtrim(sprintf('%g ', x)), strtrim(sprintf('%g ', u)));
end
