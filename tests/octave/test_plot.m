function test_plot()
% tessela_plot headless (gnuplot toolkit, figure not shown, printed to PNG): one patch per
% colour, neighbours of different dynamics in different colours, the region numbers, a legend
% of the dynamics in the view only; binary axes as bands at 0 and 1; a default slice that shows
% more than one region when the slice at 0 shows one; options refused by name.
  graphics_toolkit('gnuplot');
  fig = figure('visible', 'off');
  cleanup = onCleanup(@() close(fig));

  evalc('P = tessela(example_model(''two_mode_rotation''), 10, 1);');
  h = tessela_plot(P);
  assert(numel(h) == 2 && all(strcmp(get(h, 'type'), 'patch')), '%d patches', numel(h));
  assert(~isequal(get(h(1), 'facecolor'), get(h(2), 'facecolor')), 'two neighbours, one colour');
  assert(~isempty(strfind(get(get(gca, 'title'), 'string'), '2 of 2 regions in this slice')));
  assert(isequal(legend_text(), {'dynamics 1: region 1', 'dynamics 2: region 2'}));
  assert(isequal(sort(region_labels()), {'1', '2'}));
  assert(strcmp(get(get(gca, 'xlabel'), 'string'), 'x1') && ...
         strcmp(get(get(gca, 'ylabel'), 'string'), 'x2'));
  png = [tempname() '.png'];
  print(fig, png, '-dpngcairo');
  info = dir(png);
  assert(numel(info) == 1 && info.bytes > 1000, 'no PNG written');
  delete(png);

  % The names of a compiled model label the axes and the slice, and name the axes.
  P.names = struct('x', {{'p_1', 'v'}}, 'u', {{'force'}});
  clf;
  tessela_plot(P, 'axes', 'force,v');
  assert(strcmp(get(get(gca, 'xlabel'), 'string'), 'force') && ...
         strcmp(get(get(gca, 'ylabel'), 'string'), 'v'));
  assert(~isempty(strfind(get(get(gca, 'title'), 'string'), 'PWA regions over (force, v); at p_1 = ')));

  % tank_valve at x2 = u2 = 0: regions 1 and 2, one dynamics, one legend entry.
  evalc('P = tessela(example_model(''tank_valve''), [10; 1], [1; 1]);');
  clf;
  h = tessela_plot(P);
  assert(numel(h) == 1 && rows(get(h, 'faces')) == 2, 'one dynamics, one colour');
  assert(isequal(legend_text(), {'dynamics 1: regions 1, 2'}), '%s', strjoin(legend_text(), '|'));
  % With the binary state on the vertical axis: bands at 0 and at 1, never in between.
  clf;
  h = tessela_plot(P, 'axes', {'x1', 'x2'}, 'at', [0 1]);
  y = cell2mat(cellfun(@(v) v(:, 2), get(h, 'vertices'), 'UniformOutput', false));
  assert(numel(h) >= 2 && all(abs(y) <= 0.1 + 1e-12 | abs(y - 1) <= 0.1 + 1e-12), 'bands');
  assert(any(y > 0.5) && any(y < 0.5), 'a band at 0 and one at 1');

  % The slice u = 0 shows one region; the default slice is one that shows both.
  evalc('T3 = tessela(example_model(''tank_valve''), [10; 1], [1; 1]);');
  evalc('P = tessela(u_switch_model(), 10, 1);');
  assert(P.n == 2);
  clf;
  tessela_plot(P, 'at', 0);
  assert(numel(region_labels()) == 1, 'the slice u1 = 0');
  clf;
  h = tessela_plot(P);
  assert(numel(region_labels()) == 2, 'the default slice shows %d regions', numel(region_labels()));
  at = str2double(regexp(get(get(gca, 'title'), 'string'), 'u1 = ([-0-9.e]+)', 'tokens', 'once'));
  assert(at > 0.2, 'the default slice is at u1 = %g', at);

  % Three real coordinates: the 3-D view, one patch of triangles per dynamics, the solids of
  % both regions (four faces at least), its axes labelled.
  clf;
  h = tessela_plot(P, 'axes', [1 2 3]);
  assert(numel(h) == 2 && all(cellfun(@rows, get(h, 'faces')) >= 4), '%d patches', numel(h));
  assert(all(cellfun(@columns, get(h, 'vertices')) == 3), 'vertices in 3-D');
  assert(~isempty(strfind(get(get(gca, 'title'), 'string'), '2 of 2 regions in this slice')));
  assert(strcmp(get(get(gca, 'zlabel'), 'string'), 'u1'));
  assert(isequal(legend_text(), {'dynamics 1: region 1', 'dynamics 2: region 2'}));
  print(fig, png, '-dpngcairo');
  assert(dir(png).bytes > 1000, 'no PNG of the 3-D view');
  delete(png);
  expect_error(@() tessela_plot(T3, 'axes', 'x1,x2,u1'), ...
               'tessela_plot: a 3-D view needs three real coordinates; x2 is binary');

  % 25 dynamics in strips: two colours alternate; the legend lists 20 and counts the rest.
  evalc('P = tessela(staircase_model(24, 10), 10, 1);');
  clf;
  set(gcf, 'position', [0 0 800 600]);
  h = tessela_plot(P);
  entries = legend_text();
  assert(numel(h) == 2 && numel(entries) == 21 && strcmp(entries{end}, 'and 5 more dynamics'), ...
         '%d patches, %d entries', numel(h), numel(entries));

  refused = {
    {'axes', 'x1,y7'},       'tessela_plot: ''y7'' is not a coordinate (x1, u1)'
    {'axes', [1 1]},         'tessela_plot: axes must name 2 different coordinates of 1 to 2'
    {'at', [1 2]},           'tessela_plot: at must be left out: both coordinates are on the axes'
    {'colour', 'red'},       'tessela_plot: unknown option; the options are ''axes'', ''at'', ''xmax'' and ''umax'''
  };
  for k = 1:rows(refused)
    expect_error(@() tessela_plot(P, refused{k, 1}{:}), refused{k, 2});
  end
  evalc('T = tessela(example_model(''tank_valve''), [10; 1], [1; 1]);');
  expect_error(@() tessela_plot(T, 'at', [0.5 1]), 'tessela_plot: x2 is binary and must be 0 or 1, not 0.5');
  expect_error(@() tessela_plot(T, 'at', 1), 'tessela_plot: at must hold 2 values, one for each of x2, u2');
end

function s = legend_text()
  s = get(legend(gca), 'string');
  if ischar(s)
    s = {s};
  end
  s = s(:)';
end

function labels = region_labels()
  labels = get(findobj(gca, 'type', 'text'), 'string');
  if ischar(labels)
    labels = {labels};
  end
  labels = labels(:)';
  labels = labels(~cellfun(@isempty, labels));
end
