function r = package_entry(caller, strict, entry, varargin)
% PACKAGE_ENTRY  The record of the MEX file's package entry `entry` (tessela(entry, ...)); a
% refusal is an error of `caller` (tessela:badInput). When `strict`, a point where the model
% is infeasible or not well posed is an error too (tessela:infeasible, tessela:notWellPosed).
  try
    r = tessela(entry, varargin{:});
  catch err
    error('tessela:badInput', '%s: %s', caller, err.message);
  end
  if strict && ~isempty(r.message)
    id = 'tessela:infeasible';
    if strcmp(r.status, 'not well posed')
      id = 'tessela:notWellPosed';
    end
    error(id, '%s: %s', caller, r.message);
  end
end
