%TESSELA_CHECK  Check a PWA system against its MLD model at random points.
%
%   tessela_check(S, P)
%   report = tessela_check(S, P)
%   report = tessela_check(S, P, settings)
%
%   The tool's `tessela check`, through the MEX file: draws points of the box (real
%   components uniformly, binary ones from {0, 1}), solves the MLD at each point with the
%   library's MILP, and compares its next state with that of every region of P that holds the
%   point; points within 1e-3 of a region facet are skipped, since the conversion leaves thin
%   slabs along facets by design. Prints the tool's report, which ends with its verdict:
%   "Result: passed", "Result: FAILED (...)" or "Result: passed for the dynamics; see the
%   faults above". With an output, prints nothing and returns a record with the fields passed
%   (true when no fault of any kind was found), status (the tool's exit status: 0 passed, 1
%   failed, 3 too few points judged), verdict and text (the report).
%
%   Arguments:
%     S         the MLD record that was converted
%     P         the PWA record (tessela's result, or tessela_read's)
%     settings  record; missing fields take their defaults:
%                 samples       500   points drawn
%                 seed          1     seed of the draw
%                 xmax, umax    the box of P's bound rows (else 10000, with a note)
%                 maxuncovered  0     largest share of judged points in no region that passes
%                 minjudged     20    fewest points where the MLD is feasible for a verdict
%
%   Example:
%       P = tessela(S, 10, 1, struct('quiet', 1));
%       tessela_check(S, P, struct('samples', 2000))
%
%   See also: tessela, tessela_mld_step.
function report = tessela_check(S, P, settings)
  if nargin < 2
    print_usage();
  end
  if nargin < 3 || isempty(settings)
    settings = struct();
  end
  if ~isstruct(settings) || ~isscalar(settings)
    error('tessela:badInput', 'tessela_check: settings must be a record, e.g. struct(''samples'', 2000)');
  end
  check_pwa(P, 'tessela_check');
  note = '';
  if ~isfield(settings, 'xmax') && ~isfield(settings, 'umax')
    [ok, lo, hi] = bound_rows_box(P);
    if ok
      settings.xmax = hi(1:P.nx)';
      settings.umax = hi(P.nx + 1:end)';
      real_ = [1:P.nxr, P.nx + (1:P.nur)];
      if any(lo(real_) ~= -hi(real_))   % a box with lower ends of its own is sampled as it is
        settings.xmin = lo(1:P.nx)';
        settings.umin = lo(P.nx + 1:end)';
      end
    else
      note = sprintf('Note: the regions carry no bound rows; using the default box of 10000 (give xmax and umax)\n');
    end
  end
  for f = {'xmax', 'umax'}
    if ~isfield(settings, f{1}) || isempty(settings.(f{1}))
      settings.(f{1}) = 10000;
    end
  end
  n = struct('xmax', P.nx, 'umax', P.nu);
  for f = {'xmax', 'umax'}
    if isscalar(settings.(f{1}))
      settings.(f{1}) = repmat(settings.(f{1}), n.(f{1}), 1);
    end
  end
  r = package_entry('tessela_check', false, '__check__', S, P, settings);
  if nargout == 0
    printf('%s%s', note, r.text);
    clear report;
  else
    report = r;
  end
end
