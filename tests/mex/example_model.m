function S = example_model(name)
% EXAMPLE_MODEL  The MLD record of examples/<name>.json. Matrices are written as rows of
% numbers, or as {"size": [m, n], "data": [...]} (column-major) when a dimension is zero.
  dir = getenv('TESSELA_EXAMPLES');
  if isempty(dir)
    dir = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'examples');
  end
  S = jsondecode(fileread(fullfile(dir, [name '.json'])));
  for f = fieldnames(S)'
    v = S.(f{1});
    if isstruct(v) && isfield(v, 'size')
      S.(f{1}) = reshape(v.data, v.size(:)');
    end
  end
end
