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
%   A file ending in .hys is HYSDEL model text: R is the MLD record tessela_hysdel(file)
%   compiles from it.
%
%   The text is parsed by jsondecode; unlike jsondecode's own result, the per-region fields of
%   a PWA record stay cells, whatever the sizes of their matrices. JSON has no NaN or Inf: null
%   is refused with its place named. Only a regular file of at most 1 GiB is read (a device or
%   a FIFO is refused by name), and a NUL byte anywhere is refused.
%
%   Example:
%       S = tessela_read('examples/two_mode_rotation.json');
%       P = tessela(S, 10, 1);
%       tessela_write('result.json', P);
%       isequal(tessela_read('result.json'), P)     % true
%
%   See also: tessela_write, tessela_hysdel, tessela.
function [R, counters] = tessela_read(file, name)
  if nargin < 1 || ~ischar(file) || rows(file) > 1
    print_usage();
  end
  if numel(file) > 4 && strcmpi(file(end-3:end), '.hys')
    % HYSDEL model text: the compiled MLD record (see tessela_hysdel).
    R = tessela_hysdel(file);
    counters = struct();
    return;
  end
  text = read_text(file);
  try
    R = from_json(decode(text), '', false);
    refuse_null(text);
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

% The whole text of `file`, a regular file of at most 1 GiB.
function text = read_text(file)
  [info, err, msg] = stat(file);
  if err ~= 0
    error('tessela:file', 'tessela_read: %s: cannot be opened (%s)', file, msg);
  end
  if ~S_ISREG(info.mode)
    error('tessela:file', 'tessela_read: %s: is %s, not a regular file', file, file_kind(info.mode));
  end
  if info.size > 2^30
    error('tessela:file', ['tessela_read: %s: has %d bytes, more than the limit of 1 GiB ' ...
                           '(1073741824 bytes) for a model or result file'], file, info.size);
  end
  [fid, msg] = fopen(file, 'r');
  if fid < 0
    error('tessela:file', 'tessela_read: %s: cannot be opened (%s)', file, msg);
  end
  text = fread(fid, Inf, 'char=>char')';
  fclose(fid);
end

% jsondecode's value of the text. jsondecode stops at a NUL byte and turns a null into NaN or
% []: the first is refused here, a null in a number array by from_json (naming its place),
% any other null by refuse_null.
function v = decode(text)
  nul = find(text == char(0), 1);
  if ~isempty(nul)
    error('not valid JSON: a NUL byte at byte %d (JSON text holds none)', nul);
  end
  try
    v = jsondecode(text);
  catch err
    error('not valid JSON: %s', regexprep(err.message, '^jsondecode: ', ''));
  end
end

function refuse_null(text)
  outside = find_outside_strings(text, 'null');
  if ~isempty(outside)
    error('the value at byte %d is null (JSON has no NaN or Inf)', outside(1));
  end
end

% Where `word` occurs in `text` outside its strings (a quote preceded by an odd number of
% backslashes is part of a string).
function at = find_outside_strings(text, word)
  at = strfind(text, word);
  if isempty(at)
    return;
  end
  n = numel(text);
  slash = text == '\';
  last_other = cummax((1:n) .* ~slash);
  quotes = find(text == '"');
  before = zeros(size(quotes));
  inner = quotes > 1;
  before(inner) = quotes(inner) - 1 - last_other(quotes(inner) - 1);
  open = zeros(1, n);
  open(quotes(mod(before, 2) == 0)) = 1;
  inside = mod(cumsum(open), 2) == 1;
  at = at(~inside(at));
end

% The value of the file's forms from what jsondecode made of them. `list` marks the array of
% a {"cell": [...]}: a cell row of its elements, whatever jsondecode joined them into.
function v = from_json(v, where, list)
  if list
    v = items(v, where);
  elseif isstruct(v) && isscalar(v)
    v = from_object(v, where);
  elseif isstruct(v) || iscell(v) || (islogical(v) && ~isscalar(v))
    v = items(v, where);  % an array of records, of mixed values or of booleans
  elseif isnumeric(v)
    refuse_nan(v, where);
    if ndims(v) > 2
      v = items(v, where);  % an array of matrices
    end
  end
end

function v = from_object(v, where)
  keys = fieldnames(v);
  if numel(keys) == 2 && all(ismember({'size', 'data'}, keys))
    v = sized_matrix(v.size, v.data, where);
  elseif isequal(keys, {'cell'})
    if ischar(v.cell)
      error('%s.cell must be an array', place(where));
    end
    v = from_json(v.cell, where, true);
  else
    for f = 1:numel(keys)
      v.(keys{f}) = from_json(v.(keys{f}), field_place(where, keys{f}), false);
    end
  end
end

% The elements of an array as a cell row. jsondecode joins an array of numbers into a column
% and an array of equal-sized matrices into an array with one more dimension, first: element
% k is its slice k, a column when the slices are rows of numbers.
function c = items(v, where)
  if isnumeric(v) || islogical(v)
    if isequal(size(v), [0 0])
      c = cell(1, 0);
      return;
    end
    sz = size(v);
    inner = sz(2:end);
    if numel(inner) == 1
      inner = [inner 1];
    end
    rest = repmat({':'}, 1, ndims(v) - 1);
    c = cell(1, sz(1));
    for k = 1:sz(1)
      c{k} = reshape(v(k, rest{:}), inner);
      if isnumeric(v)
        refuse_nan(c{k}, sprintf('%s{%d}', where, k));
      end
    end
  elseif iscell(v) || isstruct(v)
    c = cell(1, numel(v));
    for k = 1:numel(v)
      if iscell(v)
        e = v{k};
      else
        e = v(k);
      end
      c{k} = from_json(e, sprintf('%s{%d}', where, k), false);
    end
  else
    c = {v};
  end
end

function refuse_nan(v, where)
  bad = find(isnan(v(:)), 1);
  if isempty(bad)
    return;
  end
  if isvector(v)
    at = sprintf('%s(%d)', place(where), bad);
  else
    [r, c] = ind2sub(size(v), bad);
    at = sprintf('%s(%d,%d)', place(where), r, c);
  end
  error('%s: null is not a number (JSON has no NaN or Inf)', at);
end

function m = sized_matrix(sz, data, where)
  if ~(isnumeric(sz) && numel(sz) == 2 && all(sz >= 0 & sz == fix(sz)))
    error('%s: "size" must be two whole numbers', place(where));
  end
  if iscell(data) && isempty(data)
    data = [];
  end
  if ~isnumeric(data) || numel(data) ~= prod(sz)
    error('%s: "data" must hold %d numbers for the size [%d, %d]', place(where), prod(sz), ...
          sz(1), sz(2));
  end
  refuse_nan(data, field_place(where, 'data'));
  m = reshape(double(data), sz(1), sz(2));
end

function p = place(where)
  if isempty(where)
    p = 'the top-level value';
  else
    p = where;
  end
end
