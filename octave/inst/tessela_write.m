%TESSELA_WRITE  Write an MLD model or a PWA record to a JSON file.
%
%   tessela_write(file, R)
%
%   Writes the structure R (an MLD model S, a PWA record P, or any record of numbers,
%   logicals, texts, cell rows and structures) as one JSON object, in the form that
%   tessela_read and the command-line tool read back to the same values: a 1-by-1 number as
%   a number (with the shortest text that reads back to the same double), every other
%   non-empty matrix as an array of rows ([[1, 2], [3, 4]]; a column is [[0], [1]]), an
%   empty matrix that is not 0-by-0 as {"size": [m, n], "data": []}, 0-by-0 as [], a
%   1-by-1 logical as true or false, a cell row as {"cell": [...]}. NaN, Inf, record arrays,
%   cells of more than one row and arrays of more than two dimensions have no JSON form and
%   are refused with their place named. The file is written whole or not at all (a temporary
%   file beside it is renamed over it), and only a new path or a regular file is written: a
%   directory, a FIFO or a device is refused by name.
%
%   Example:
%       P = tessela(S, 10, 1);
%       tessela_write('result.json', P);     % then: tessela plot result.json -o p.svg
%
%   See also: tessela_read, tessela.
function tessela_write(file, R)
  if nargin < 2 || ~ischar(file) || rows(file) > 1
    print_usage();
  end
  if ~isstruct(R) || ~isscalar(R)
    error('tessela:badValue', 'tessela_write: R must be one structure');
  end
  text = [json_value(R, '', '') "\n"];
  [info, err] = stat(file);
  if err == 0 && ~S_ISREG(info.mode)
    error('tessela:file', ['tessela_write: %s: is %s, not a regular file; give the name of a ' ...
                           'new or a regular file to write'], file, file_kind(info.mode));
  end
  % A fresh name next to the target, renamed over it once complete.
  [folder, base, ext] = fileparts(file);
  if isempty(folder)
    folder = '.';
  end
  partial = tempname(folder, ['.' base ext '.']);
  [fid, msg] = fopen(partial, 'w');
  if fid < 0
    error('tessela:file', 'tessela_write: %s: cannot be written (%s)', file, msg);
  end
  written = fwrite(fid, text, 'char');
  if fclose(fid) ~= 0 || written ~= numel(text)
    delete(partial);
    error('tessela:file', 'tessela_write: %s: writing failed', file);
  end
  [err, msg] = rename(partial, file);
  if err ~= 0
    delete(partial);
    error('tessela:file', 'tessela_write: %s: cannot be replaced (%s)', file, msg);
  end
end

% The JSON text of v, laid out as the command-line tool lays out its files: objects one field
% a line, arrays on one line when they hold no array or object (or are matrices of at most
% about 60 characters), else one element a line. `where` names v in errors, `indent` is the
% indentation of its line.
function t = json_value(v, where, indent)
  inner = [indent '  '];
  if isstruct(v)
    if ~isscalar(v)
      refuse(where, 'a record array has no JSON form');
    end
    names = fieldnames(v);
    if isempty(names)
      t = '{}';
      return;
    end
    parts = cell(1, numel(names));
    for f = 1:numel(names)
      parts{f} = [inner '"' escape(names{f}) '": ' ...
                  json_value(v.(names{f}), field_place(where, names{f}), inner)];
    end
    t = ["{\n" strjoin(parts, ",\n") "\n" indent '}'];
  elseif iscell(v)
    if ndims(v) > 2 || (rows(v) ~= 1 && ~(rows(v) == 0 && columns(v) == 0))
      refuse(where, 'a cell of more than one row has no JSON form');
    end
    parts = cell(1, numel(v));
    flat = true;
    empties = true;
    for k = 1:numel(v)
      parts{k} = json_value(v{k}, sprintf('%s{%d}', where, k), [inner '  ']);
      flat = flat && ~any(parts{k}(1) == '[{');
      empties = empties && strcmp(parts{k}, '[]');
    end
    if flat || empties
      list = ['[' strjoin(parts, ', ') ']'];
    else
      list = ["[\n" inner '  ' strjoin(parts, [",\n" inner '  ']) "\n" inner ']'];
    end
    t = ["{\n" inner '"cell": ' list "\n" indent '}'];
  elseif ischar(v)
    if rows(v) > 1
      refuse(where, 'a text of more than one row has no JSON form');
    end
    t = ['"' escape(v) '"'];
  elseif islogical(v) && isscalar(v)
    if v
      t = 'true';
    else
      t = 'false';
    end
  elseif isnumeric(v) || islogical(v)
    t = json_matrix(v, where, indent);
  else
    refuse(where, sprintf('a value of class %s has no JSON form', class(v)));
  end
end

function t = json_matrix(v, where, indent)
  if ndims(v) > 2
    refuse(where, 'an array of more than two dimensions has no JSON form');
  end
  if ~isreal(v)
    refuse(where, 'a complex matrix has no JSON form');
  end
  v = double(full(v));
  if ~all(isfinite(v(:)))
    refuse(where, 'NaN and Inf have no JSON form');
  end
  if isempty(v)
    if rows(v) == 0 && columns(v) == 0
      t = '[]';
    else
      t = sprintf('{\n%s  "size": [%d, %d],\n%s  "data": []\n%s}', indent, rows(v), ...
                  columns(v), indent, indent);
    end
    return;
  end
  numbers = shortest(v);
  if isscalar(v)
    t = numbers{1};
    return;
  end
  numbers = reshape(numbers, size(v));
  lines = cell(1, rows(v));
  compact = 0;
  for r = 1:rows(v)
    lines{r} = ['[' strjoin(numbers(r, :), ', ') ']'];
    compact = compact + sum(cellfun(@numel, numbers(r, :))) + columns(v) + 3;
  end
  if compact <= 60
    t = ['[' strjoin(lines, ', ') ']'];
  else
    t = ["[\n" indent '  ' strjoin(lines, [",\n" indent '  ']) "\n" indent ']'];
  end
end

% The shortest %g text of each entry that reads back to the same double; -0 is written 0.
function c = shortest(v)
  v = v(:);
  v(v == 0) = 0;
  c = cell(numel(v), 1);
  todo = true(numel(v), 1);
  for digits = [15 16 17]
    if ~any(todo)
      break;
    end
    texts = strsplit(sprintf(sprintf('%%.%dg\\n', digits), v(todo)), "\n");
    texts = texts(1:end-1);
    exact = str2double(texts)' == v(todo);
    if digits == 17
      exact(:) = true;
    end
    idx = find(todo);
    c(idx(exact)) = texts(exact);
    todo(idx(exact)) = false;
  end
end

function t = escape(t)
  t = strrep(t, '\', '\\');
  t = strrep(t, '"', '\"');
  t = strrep(t, "\n", '\n');
  t = strrep(t, "\r", '\r');
  t = strrep(t, "\t", '\t');
  control = find(t < 32);
  for k = fliplr(control)
    t = [t(1:k-1) sprintf('\\u%04x', double(t(k))) t(k+1:end)];
  end
end

function refuse(where, why)
  if isempty(where)
    where = 'R';
  end
  error('tessela:badValue', 'tessela_write: %s: %s', where, why);
end
