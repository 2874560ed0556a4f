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
%   failed, 3 too few points judged), verdict and text (the report, after the note on the
%   default box if there is one).
%
%   Arguments:
%     S         the MLD record that was converted
%     P         the PWA record (tessela's result, or tessela_read's)
%     settings  record; missing fields take their defaults:
%                 samples       500   points drawn
%                 seed          1     seed of the draw
%                 xmax, umax    the box of P's bound rows, also for the one not given
%                               (without bound rows 10000, with a note before the report)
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
  has_x = isfield(settings, 'xmax') && ~isempty(settings.xmax);
  has_u = isfield(settings, 'umax') && ~isempty(settings.umax);
  if ~has_x || ~has_u
    % A bound not given is the one of the bound rows; without them it is 10000, and the note
    % says so before the report.
    [ok, lo, hi] = bound_rows_box(P);
    if ok && ~has_x && ~has_u
      settings.xmax = hi(1:P.nx)';
      settings.umax = hi(P.nx + 1:end)';
      real_ = [1:P.nxr, P.nx + (1:P.nur)];
      if any(lo(real_) ~= -hi(real_))   % a box with lower ends of its own is sampled as it is
        settings.xmin = lo(1:P.nx)';
        settings.umin = lo(P.nx + 1:end)';
      end
    elseif ok && fits(settings, has_x, P)
      % The given bound's part of the box as the tool makes it: [-v, v] for the real
      % components, [-0.1, 1.1] for the binary ones.
      if has_x
        given = settings.xmax(:) .* ones(P.nx, 1);
        lo(1:P.nx) = [-given(1:P.nxr); -0.1 * ones(P.nxb, 1)];
        hi(1:P.nx) = [given(1:P.nxr); 1.1 * ones(P.nxb, 1)];
      else
        given = settings.umax(:) .* ones(P.nu, 1);
        lo(P.nx + 1:end) = [-given(1:P.nur); -0.1 * ones(P.nub, 1)];
        hi(P.nx + 1:end) = [given(1:P.nur); 1.1 * ones(P.nub, 1)];
      end
      settings.xmax = hi(1:P.nx)';
      settings.umax = hi(P.nx + 1:end)';
      real_ = [1:P.nxr, P.nx + (1:P.nur)];
      if any(lo(real_) ~= -hi(real_))
        settings.xmin = lo(1:P.nx)';
        settings.umin = lo(P.nx + 1:end)';
      end
    elseif ok
      % a given bound the check refuses: it names the fault
    elseif ~has_x && ~has_u
      note = sprintf('Note: the regions carry no bound rows; using the default box of 10000 (give xmax and umax)\n');
    elseif ~has_x
      note = sprintf('Note: the regions carry no bound rows; using the default bound of 10000 on x (give xmax)\n');
    else
      note = sprintf('Note: the regions carry no bound rows; using the default bound of 10000 on u (give umax)\n');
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
  r.text = [note r.text];   % the note comes first, as the tool prints it before its report
  if nargout == 0
    printf('%s', r.text);
    clear report;
  else
    report = r;
  end
end

% Whether the bound given (xmax when has_x, else umax) is one number or one per component.
function ok = fits(settings, has_x, P)
  if has_x
    v = settings.xmax;  n = P.nx;
  else
    v = settings.umax;  n = P.nu;
  end
  ok = isnumeric(v) && isreal(v) && (isscalar(v) || numel(v) == n);
end
