%TESSELA_READ  Read an MLD model or a PWA record from a JSON file.
%
%   R = tessela_read(file)
%   R = tessela_read(file, name)
%   [R, counters] = tessela_read(...)
%
%   Reads the JSON form that tessela_write and the command-line tool write: an MLD model
%   (the record S that tessela takes), a PWA record P, or a result file (format
%   "tessela-pwa": the fields format, version, writer, box, names, then P and the counters
%   MILPiter, LPiter and REGiter; see docs/formats.md), for which R is P and counters a
%   structure with the counters the file holds. When the file names the variables (a model
%   compiled from HYSDEL text), R.names holds them as the record S.names does (R.names.x,
%   R.names.u), and tessela_plot and tessela_summary use them. A file of another format or
%   of a newer version is refused. With name, R is the top-level field of that name.
%   Every value reads back with the class, size and value it was written with:
%
%     JSON                               value
%     a number, true, false, a string    a number, a logical, a text
%     [1, 2, 3]                          the column [1; 2; 3]
%     [[1, 2], [3, 4]]                   a matrix, row by row ([[1, 2, 3]] is 1-by-3)
%     []                                 the empty 0-by-0 matrix
%     {"size": [2, 0], "data": []}       a 2-by-0 matrix (data in column-major order)
%     {"cell": [v1, v2]}                 the cell row {v1, v2}
%     {"records": [r1, r2]}              a 1-by-2 structure array (same fields)
%     any other object                   a structure, fields in the file's order
%
%   A file ending in .hys is HYSDEL model text: R is the MLD record tessela_hysdel(file)
%   compiles from it.
%
%   The file is read by the library's JSON reader, through the MEX file, with the rules of
%   the command-line tool and the Python module: a key given twice in one object, a NUL byte,
%   a number that a double cannot hold (1e400, or 1e-400, which would read as 0) and null
%   (JSON has no NaN or Inf) are refused with their place named. Only a regular file of at
%   most 1 GiB is read (a device, a FIFO or a folder is refused by name).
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
  try
    R = tessela('__read_json__', file);
  catch err
    error('tessela:file', 'tessela_read: %s', regexprep(err.message, '^tessela: ', ''));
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
  elseif is_result(R)
    % A result file: P, with the names of the variables when the file gives them.
    counters = rmfield(R, intersect(fieldnames(R), {'format', 'version', 'writer', 'box', 'names', 'P'}));
    P = R.P;
    if isfield(R, 'names')
      P.names = R.names;
    end
    R = P;
  end
end

% A result file names its format ("tessela-pwa", which the reader has checked) or, written
% before it did, holds exactly P and the three counters.
function yes = is_result(R)
  known = {'format', 'version', 'writer', 'box', 'names', 'P', 'MILPiter', 'LPiter', 'REGiter'};
  yes = isfield(R, 'P') && isstruct(R.P) && ...
        ((isfield(R, 'format') && all(ismember(fieldnames(R), known))) || ...
         isequal(fieldnames(R), {'P'; 'MILPiter'; 'LPiter'; 'REGiter'}));
end
