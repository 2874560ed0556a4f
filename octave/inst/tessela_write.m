%TESSELA_WRITE  Write an MLD model or a PWA record to a JSON file.
%
%   tessela_write(file, R)
%
%   Writes the structure R (an MLD model S, a PWA record P, or any record of numbers,
%   logicals, texts, cell rows and structures) as one JSON object, with the library's writer
%   (through the MEX file), byte for byte as the command-line tool and the Python module write
%   it, in the form that tessela_read and the tool read back to the same values: a 1-by-1
%   number as a number (with the shortest text that reads back to the same double), every
%   other non-empty matrix as an array of rows ([[1, 2], [3, 4]]), an empty matrix that is
%   not 0-by-0 as {"size": [m, n], "data": []}, 0-by-0 as [], a 1-by-1 logical as true or
%   false, a cell row as {"cell": [...]}, a row of structures as {"records": [...]}. Numbers
%   of other classes (single, integers, sparse) are written as their double values. NaN,
%   Inf, complex numbers, cells of more than one row, texts of more than one row and arrays
%   of more than two dimensions have no JSON form and are refused with their place in R
%   named (tessela:badValue). The file is written whole or not at all (a temporary file
%   beside it is renamed over it, with the permissions of the file it replaces), and only a
%   new path or a regular file is written: a directory, a FIFO or a device is refused by
%   name (tessela:file).
%
%   A PWA record P, or a structure holding one in its field P beside the counters, is written
%   as a result file (docs/formats.md): "format": "tessela-pwa", "version", "writer", the box
%   of the regions' bound rows and the names P.names holds (as a compiled model's S.names),
%   then P and the counters, as the command-line tool writes it.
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
  try
    tessela('__write_json__', file, as_doubles(R));
  catch err
    msg = regexprep(err.message, '^tessela: ', '');
    % A problem of the file starts with its name; one of a value with its place in R.
    id = 'tessela:badValue';
    if strncmp(msg, [file ':'], numel(file) + 1)
      id = 'tessela:file';
    end
    error(id, 'tessela_write: %s', msg);
  end
end

% v with every number of another class than full double (single, integers, sparse) made a
% full double; the MEX file takes doubles and logicals only.
function v = as_doubles(v)
  if isstruct(v)
    names = fieldnames(v);
    for k = 1:numel(v)
      for f = 1:numel(names)
        v(k).(names{f}) = as_doubles(v(k).(names{f}));
      end
    end
  elseif iscell(v)
    if isempty(v)
      return;
    end
    % Only the elements that need it are visited: a record's cells of matrices are many.
    visit = ~(cellfun('isclass', v, 'double') | cellfun('isclass', v, 'char') | ...
              cellfun('isclass', v, 'logical')) | cellfun(@issparse, v);
    for k = find(visit(:))'
      v{k} = as_doubles(v{k});
    end
  elseif (issparse(v) || (isnumeric(v) && ~isa(v, 'double'))) && isreal(v)
    if islogical(v)
      v = full(v);
    else
      v = full(double(v));
    end
  end
end
