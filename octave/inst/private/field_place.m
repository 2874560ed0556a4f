function p = field_place(where, name)
% FIELD_PLACE  The place of field `name` of the value at `where`, for messages: "P.Hx".
  if isempty(where)
    p = name;
  else
    p = [where '.' name];
  end
end
