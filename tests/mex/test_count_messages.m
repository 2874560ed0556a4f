function test_count_messages()
% Too many inputs or outputs: the count message, outputs tested first, nothing printed, and
% the arguments not even read (a fifth argument the library cannot hold changes nothing).
% Options given as name/value pairs get the count message and how to write them.
  inputs = ['Run-time Error: File: tessela Line: 1 Column: 1 The function "tessela" was ' ...
            'called with more than the declared number of inputs (4).'];
  outputs = ['Run-time Error: File: tessela Line: 1 Column: 1 The function "tessela" was ' ...
             'called with more than the declared number of outputs (1).'];
  S = example_model('two_mode_rotation');
  cases = {
    @() tessela(S, 10, 1, [], 5),                     inputs
    @() tessela(S, 10, 1, [], sparse(1)),             inputs
    @() two_outputs(S, 10, 1, [], 5),                 outputs
    @() two_outputs(S),                               outputs
    @() tessela(S, 10, 1, 'quiet', 1),                [inputs ' Options go in a record as the ' ...
        'fourth argument, not in name/value pairs: tessela(S, xmax, umax, struct(''quiet'', value)).']
    @() tessela(S, 10, 1, 'quiet2', 1),               inputs
  };
  for k = 1:rows(cases)
    printed = quietly(@() expect_error(cases{k, 1}, cases{k, 2}));
    assert(isempty(printed), 'case %d printed:\n%s', k, printed);
  end
end

function two_outputs(varargin)
  [a, b] = tessela(varargin{:});
end
