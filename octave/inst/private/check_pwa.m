function check_pwa(P, caller)
% CHECK_PWA  Refuses, naming `caller`, a P that is not a PWA record as tessela returns it: a
% structure with n and the dimensions nx, nxr, nxb, nu, nur, nub, and the region fields as
% cells of n entries (or empty while n is 0).
  if ~isstruct(P) || ~isscalar(P)
    error('tessela:badRecord', '%s: P must be a PWA record (a structure as tessela returns it)', caller);
  end
  fields = {'n', 'A', 'B', 'f', 'Hx', 'Hu', 'K', 'AL', 'BL', 'fL', 'logic', ...
            'nx', 'nxr', 'nxb', 'nu', 'nur', 'nub'};
  missing = fields(~isfield(P, fields));
  if ~isempty(missing)
    error('tessela:badRecord', '%s: P has no field %s', caller, missing{1});
  end
  counts = [P.n P.nx P.nxr P.nxb P.nu P.nur P.nub];
  if numel(counts) ~= 7 || any(counts < 0 | counts ~= fix(counts))
    error('tessela:badRecord', '%s: P.n and the dimensions P.nx ... P.nub must be whole numbers', caller);
  end
  for f = {'A', 'B', 'f', 'Hx', 'Hu', 'K', 'AL', 'BL', 'fL'}
    v = P.(f{1});
    if ~(iscell(v) && numel(v) == P.n) && ~(P.n == 0 && isempty(v))
      error('tessela:badRecord', '%s: P.%s must be a cell of P.n = %d entries', caller, f{1}, P.n);
    end
  end
end
