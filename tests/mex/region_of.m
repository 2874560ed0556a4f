function i = region_of(P, x, u)
% REGION_OF  Index of the first region of P that holds (x, u), 0 when none does.
  for i = 1:P.n
    if all(P.Hx{i} * x + P.Hu{i} * u <= P.K{i} + 1e-9)
      return;
    end
  end
  i = 0;
end
