%TESSELA_HYSDEL  Compile a HYSDEL model into the MLD record that tessela converts.
%
%   S = tessela_hysdel('model.hys')
%   S = tessela_hysdel('model.hys', params)
%   S = tessela_hysdel('model.hys', params, eps)
%   S = tessela_hysdel(text, ...)
%
%   Reads the model text (a file name, or the text itself when it holds a '{'), and returns
%   the MLD record: the fields tessela reads (nx ... ne, A, B1, B2, B3, E1 ... E5), then B5
%   (zeros: an affine term of the update is carried by a real auxiliary held at 1), the
%   outputs C, D1, D2, D3, D5 with ny, nyr, nyb, the bounds xl xu ul uu yl yu dl du zl zu
%   (declared, and for z computed; a field is left out when one of its entries is
%   unbounded), names (a struct of cell rows x, u, y, d, z), name and eps.
%
%   Arguments:
%     params  a struct whose fields set PARAMETER entries of the model (numbers, vectors,
%             matrices; true/false for BOOL ones), replacing the values of the text; a
%             parameter declared without value needs one. [] for none.
%     eps     the slab width of strict AD thresholds (default 1e-6): d = f <= c leaves
%             d = 0 only for f >= c + eps.
%
%   A fault of the text fails (identifier tessela:badInput) with the file, the line and the
%   column, the line itself and a caret under the place.
%
%   Example:
%       S = tessela_hysdel('examples/thermostat.hys');
%       P = tessela(S, [], [], struct('box', 'model'));   % over the declared bounds
%
%   See also: tessela, tessela_read.
function S = tessela_hysdel(model, params, eps)
  if nargin < 1 || ~ischar(model)
    print_usage();
  end
  if nargin < 2
    params = [];
  end
  if nargin < 3
    eps = [];
  end
  try
    S = tessela('__hysdel__', model, params, eps, any(model == '{'));
  catch err
    error('tessela:badInput', 'tessela_hysdel: %s', err.message);
  end
end
