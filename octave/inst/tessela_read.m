%TESSELA_READ  Read an MLD model or a PWA record from a JSON file.
%
%   R = tessela_read(file)
%   R = tessela_read(file, name)
%   [R, counters] = tessela_read(...)
%
%   Reads the JSON form that tessela_write and the command-line tool write: an MLD model
%   (the record S that tessela takes), a PWA record P, or a result file of the tool (an
%   object with the fields P, MILPiter, LPiter and REGiter), for which R is P and counters a
%   structure with the three counters. With name, R is the top-level field of that name.
%   Every value reads back with the class, size and value it was written with:
%
%     JSON                               value
%     a number, true, false, a string    a number, a logical, a text
%     [1, 2, 3]                          the column [1; 2; 3]
%     [[1, 2], [3, 4]]                   a matrix, row by row ([[1, 2, 3]] is 1-by-3)
%     []                                 the empty 0-by-0 matrix
%     {"size": [2, 0], "data": []}       a 2-by-0 matrix (data in column-major order)
%     {"cell": [v1, v2]}                 the cell row {v1, v2}
%     any other object                   a structure, fields in the file's order
%
%   Unlike jsondecode, the per-region fields of a PWA record stay cells, whatever the sizes
%   of their matrices. JSON has no NaN or Inf: null is refused with its place named.
%
%   Example:
%       S = tessela_read('examples/two_mode_rotation.json');
%       P = tessela(S, 10, 1);
%       tessela_write('result.json', P);
%       isequal(tessela_read('result.json'), P)     % true
%
%   See also: tessela_write, tessela.
function [R, counters] = tessela_read(file, name)
  if nargin < 1 || ~ischar(file) || rows(file) > 1
    print_usage();
  end
  [fid, msg] = fopen(file, 'r');
  if fid < 0
    error('tessela:file', 'tessela_read: %s: cannot be opened (%s)', file, msg);
  end
  text = fread(fid, Inf, 'char=>char')';
  fclose(fid);
  try
    R = parse_json(text);
  catch err
    error('tessela:file', 'tessela_read: %s: %s', file, err.message);
  end
  if ~isstruct(R)
    error('tessela:file', 'tessela_read: %s: the file must hold one JSON object', file);
  end
  counters = struct();
  if nargin >= 2
    if ~isfield(R, name)
      error('tessela:file', 'tessela_read: %s: has no top-level field "%s"', file, name);
    end
    R = R.(name);
  elseif isequal(fieldnames(R), {'P'; 'MILPiter'; 'LPiter'; 'REGiter'})
    counters = rmfield(R, 'P');
    R = R.P;
  end
end

% The value of a JSON text, read token by token.
function value = parse_json(text)
  pattern = ['"(?:[^"\\]|\\.)*"|-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?|' ...
             'true|false|null|[{}\[\]:,]'];
  [tokens, starts, gaps] = regexp(text, pattern, 'match', 'start', 'split');
  bad = find(~cellfun(@(g) all(isspace(g)), gaps), 1);
  if ~isempty(bad)
    error('not valid JSON: unexpected text "%s"', strtrim(gaps{bad}(1:min(end, 20))));
  end
  if isempty(tokens)
    error('not valid JSON: the file holds no value');
  end
  first = text(starts);
  numbers = nan(size(tokens));
  isnum = first == '-' | (first >= '0' & first <= '9');
  numbers(isnum) = str2double(tokens(isnum));
  s = struct('tokens', {tokens}, 'first', first, 'isnum', isnum, 'numbers', numbers, 'k', 1);
  [value, s] = parse_value(s, '', false);
  if s.k <= numel(tokens)
    error('not valid JSON: text after the end of the value');
  end
end

% One value; `list` reads an array as a cell of its values (the array of {"cell": [...]}).
function [value, s] = parse_value(s, where, list)
  if s.k > numel(s.tokens)
    error('not valid JSON: the text ends inside %s', place(where));
  end
  c = s.first(s.k);
  if s.isnum(s.k)
    value = s.numbers(s.k);
    s.k = s.k + 1;
    return;
  end
  switch c
    case '{'
      [value, s] = parse_object(s, where);
    case '['
      [value, s] = parse_array(s, where, list);
    case '"'
      value = unescape(s.tokens{s.k}(2:end-1));
      s.k = s.k + 1;
    case 't'
      value = true;
      s.k = s.k + 1;
    case 'f'
      value = false;
      s.k = s.k + 1;
    case 'n'
      error('%s: null is not a number (JSON has no NaN or Inf)', place(where));
    otherwise
      error('not valid JSON: unexpected "%s" in %s', s.tokens{s.k}, place(where));
  end
end

function [value, s] = parse_object(s, where)
  keys = {};
  values = {};
  cell_start = 0;
  s.k = s.k + 1;
  if s.k <= numel(s.tokens) && s.first(s.k) == '}'
    s.k = s.k + 1;
    value = struct();
    return;
  end
  while true
    if s.k > numel(s.tokens) || s.first(s.k) ~= '"'
      error('not valid JSON: a field name is expected in %s', place(where));
    end
    keys{end+1} = unescape(s.tokens{s.k}(2:end-1));
    if s.k + 1 > numel(s.tokens) || s.first(s.k + 1) ~= ':'
      error('not valid JSON: ":" is expected after "%s" in %s', keys{end}, place(where));
    end
    s.k = s.k + 2;
    if strcmp(keys{end}, 'cell')
      cell_start = s.k;
    end
    [values{end+1}, s] = parse_value(s, field_place(where, keys{end}), strcmp(keys{end}, 'cell'));
    [s, closed] = separator(s, '}', where);
    if closed
      break;
    end
  end
  if numel(keys) == 2 && all(ismember({'size', 'data'}, keys))
    value = sized_matrix(values{strcmp(keys, 'size')}, values{strcmp(keys, 'data')}, where);
    return;
  end
  if isequal(keys, {'cell'})
    if ~iscell(values{1})
      error('%s.cell must be an array', place(where));
    end
    value = values{1};
    return;
  end
  if cell_start > 0
    % A record with a field "cell" among others: that field is an ordinary value.
    t = s;
    t.k = cell_start;
    values{strcmp(keys, 'cell')} = parse_value(t, field_place(where, 'cell'), false);
  end
  value = struct();
  for f = 1:numel(keys)
    value.(keys{f}) = values{f};
  end
end

% An array of numbers is a column; an array of arrays of numbers a matrix, row by row; in a
% list (and any other array) the values form a cell row.
function [value, s] = parse_array(s, where, list)
  items = {};
  kinds = '';
  s.k = s.k + 1;
  if s.k <= numel(s.tokens) && s.first(s.k) == ']'
    s.k = s.k + 1;
    value = [];
    if list
      value = cell(1, 0);
    end
    return;
  end
  while true
    if s.k <= numel(s.tokens) && s.isnum(s.k)
      kinds(end+1) = '0';
    elseif s.k <= numel(s.tokens)
      kinds(end+1) = s.first(s.k);
    end
    [items{end+1}, s] = parse_value(s, sprintf('%s(%d)', where, numel(items) + 1), false);
    [s, closed] = separator(s, ']', where);
    if closed
      break;
    end
  end
  if list
    value = items;
  elseif all(kinds == '0')
    value = [items{:}]';
  elseif all(kinds == '[') && all(cellfun(@(v) isnumeric(v) && columns(v) <= 1, items)) ...
         && all(cellfun(@numel, items) == numel(items{1}))
    value = zeros(numel(items), numel(items{1}));
    for r = 1:numel(items)
      value(r, :) = items{r}';
    end
  else
    value = items;
  end
end

function m = sized_matrix(sz, data, where)
  if ~(isnumeric(sz) && numel(sz) == 2 && all(sz >= 0 & sz == fix(sz)))
    error('%s: "size" must be two whole numbers', place(where));
  end
  if ~isnumeric(data) || numel(data) ~= prod(sz)
    error('%s: "data" must hold %d numbers for the size [%d, %d]', place(where), prod(sz), ...
          sz(1), sz(2));
  end
  m = reshape(double(data), sz(1), sz(2));
end

% Steps over a comma (closed false) or the closing token (true); anything else is an error.
function [s, closed] = separator(s, closing, where)
  if s.k > numel(s.tokens) || ~any(s.first(s.k) == [',' closing])
    error('not valid JSON: "," or "%s" is expected in %s', closing, place(where));
  end
  closed = s.first(s.k) == closing;
  s.k = s.k + 1;
end

function t = unescape(t)
  if ~any(t == '\')
    return;
  end
  out = '';
  k = 1;
  while k <= numel(t)
    if t(k) ~= '\' || k == numel(t)
      out(end+1) = t(k);
      k = k + 1;
      continue;
    end
    e = t(k + 1);
    switch e
      case 'u'
        code = hex2dec(t(k+2:min(k+5, end)));
        if code < 128
          out(end+1) = char(code);
        elseif code < 2048
          out = [out char([192 + floor(code / 64), 128 + mod(code, 64)])];
        else
          out = [out char([224 + floor(code / 4096), 128 + mod(floor(code / 64), 64), ...
                           128 + mod(code, 64)])];
        end
        k = k + 6;
        continue;
      case 'b'
        out(end+1) = char(8);
      case 'f'
        out(end+1) = char(12);
      case 'n'
        out(end+1) = char(10);
      case 'r'
        out(end+1) = char(13);
      case 't'
        out(end+1) = char(9);
      otherwise
        out(end+1) = e;
    end
    k = k + 2;
  end
  t = out;
end

function p = place(where)
  if isempty(where)
    p = 'the top-level value';
  else
    p = where;
  end
end
