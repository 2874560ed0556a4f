function cls = dynamics_classes(P)
% DYNAMICS_CLASSES  The class of every region: regions whose A, B, f, AL, BL, fL agree within
% a relative 1e-9 share one, numbered in order of first appearance. Each new class takes every
% later region that matches its first region, field by field, compared with all at once.
  cls = zeros(1, P.n);
  fields = {'A', 'B', 'f', 'AL', 'BL', 'fL'};
  V = cell(1, numel(fields));
  M = cell(1, numel(fields));
  sizes = zeros(P.n, 0);
  for k = 1:numel(fields)
    c = P.(fields{k});
    sizes = [sizes cell2mat(cellfun(@size, c(:), 'UniformOutput', false))];
    n = cellfun(@numel, c(:));
    if any(n ~= n(1))
      V{k} = [];   % sizes differ: the size test below tells the regions apart
    else
      V{k} = reshape(cell2mat(cellfun(@(a) a(:)', c(:), 'UniformOutput', false)), P.n, n(1));
    end
    M{k} = max([abs(V{k}) zeros(rows(V{k}), 1)], [], 2);
  end
  next = 0;
  for r = 1:P.n
    if cls(r) ~= 0
      continue;
    end
    next = next + 1;
    same = (cls == 0) & all(sizes == sizes(r, :), 2)';
    for k = 1:numel(fields)
      if isempty(V{k})
        for s = find(same)
          a = P.(fields{k}){r};  b = P.(fields{k}){s};
          same(s) = isempty(a) || max(abs(a(:) - b(:))) <= 1e-9 * (1 + max(max(abs(a(:))), max(abs(b(:)))));
        end
      elseif columns(V{k}) > 0
        gap = max(abs(V{k} - V{k}(r, :)), [], 2);
        same = same & (gap <= 1e-9 * (1 + max(M{k}, M{k}(r))))';
      end
    end
    cls(same) = next;
  end
end
