function test_read_write()
% tessela_read and tessela_write: the example models read as the records tessela takes; every
% value form comes back with its class, size and value; a record written here is byte for
% byte the file the command-line tool writes; values with no JSON form and broken files are
% refused with their place named; a file written over keeps its permissions.
  dir = tempname();
  mkdir(dir);
  cleanup = onCleanup(@() confirm_and_remove(dir));
  for name = {'two_mode_rotation', 'tank_valve', 'coulomb_friction'}
    S = tessela_read(fullfile(getenv('TESSELA_EXAMPLES'), [name{1} '.json']));
    assert(isequal(S, example_model(name{1})), '%s reads as another record', name{1});
  end

  r.n = 2;  r.big = 1e300;  r.tiny = 1e-300;  r.sum = 0.1 + 0.2;  r.third = 1/3;
  r.col = [0; 1];  r.row = [1 2 3];  r.m = [1 2; 3 4];  r.e = [];  r.e20 = zeros(2, 0);
  r.e03 = zeros(0, 3);  r.yes = true;  r.text = sprintf('a "quoted"\\ line\nand a tab\t');
  r.cells = {1, 2};  r.same = {[1 2; 3 4], [5 6; 7 8]};  r.mixed = {zeros(0, 2), 'x', {3}};
  r.none = cell(1, 0);  r.nested.deep.value = -0.5;  r.cell = 'a field named cell';
  file = fullfile(dir, 'values.json');
  tessela_write(file, r);
  back = tessela_read(file);
  assert(isequal(fieldnames(back), fieldnames(r)), 'field order');
  for f = fieldnames(r)'
    a = r.(f{1});  b = back.(f{1});
    assert(isequal(a, b) && strcmp(class(a), class(b)) && isequal(size(a), size(b)), ...
           'r.%s comes back as %s', f{1}, disp(b));
  end
  tessela_write(file, struct('flags', logical([1 0 1])));
  flags = tessela_read(file).flags;
  assert(isequal(flags, [1 0 1]) && isa(flags, 'double'), 'a logical matrix reads back as double');

  % Records as tessela returns them, and the tool's result files of the same conversions.
  tool = getenv('TESSELA_TOOL');
  cases = {'two_mode_rotation', '10', '1', 10, 1; 'tank_valve', '10,1', '1,1', [10; 1], [1; 1]};
  for c = 1:rows(cases)
    [name, xs, us, xmax, umax] = cases{c, :};
    evalc('P = tessela(example_model(name), xmax, umax);');
    file = fullfile(dir, [name '.json']);
    tessela_write(file, P);
    assert(isequal(tessela_read(file), P), '%s: the record does not read back', name);
    if isempty(tool)
      continue;
    end
    global MILPiter LPiter REGiter
    result = struct('P', P, 'MILPiter', MILPiter, 'LPiter', LPiter, 'REGiter', REGiter);
    mine = fullfile(dir, [name '_mine.json']);
    tessela_write(mine, result);
    theirs = fullfile(dir, [name '_tool.json']);
    status = system(sprintf('"%s" convert "%s" --xmax %s --umax %s -q -o "%s" > /dev/null', tool, ...
                            fullfile(getenv('TESSELA_EXAMPLES'), [name '.json']), xs, us, theirs));
    assert(status == 0, 'the tool failed on %s', name);
    assert(strcmp(fileread(mine), fileread(theirs)), '%s: the file differs from the tool''s', name);
    [Q, counters] = tessela_read(theirs);
    assert(isequal(Q, P) && counters.MILPiter == MILPiter, '%s: the tool''s file', name);
  end

  % A result of a compiled model: its names come back in P.names and are written again into
  % the file's head, not into P.
  P = tessela(tessela_hysdel(fullfile(getenv('TESSELA_EXAMPLES'), 'tank_overflow.hys')), [], [], ...
              struct('box', 'model', 'quiet', 1));
  P.names = struct('x', {{'h'}}, 'u', {{'Q', 'valve'}});
  file = fullfile(dir, 'named.json');
  tessela_write(file, P);
  written = jsondecode(fileread(file));
  assert(strcmp(written.format, 'tessela-pwa') && written.version == 1 && ~isfield(written.P, 'names'), ...
         'the head of a written result');
  assert(isequal(written.box.xmax, 2) && isequal(written.names.u.cell, {'Q'; 'valve'}), 'box and names');
  assert(isequal(tessela_read(file), P), 'a result with names does not read back');

  % Numbers of other classes are written as doubles; a row of records as {"records": [...]}.
  file = fullfile(dir, 'classes.json');
  tessela_write(file, struct('i', int32([1 2]), 's', sparse([1 0; 0 2]), 'l', sparse(true), ...
                             'f', single(0.5), 'rows', struct('b', {1, 'x'})));
  back = tessela_read(file);
  assert(isequal(back.i, [1 2]) && isa(back.i, 'double'), 'int32');
  assert(isequal(back.s, [1 0; 0 2]) && ~issparse(back.s), 'sparse');
  assert(isequal(back.l, true) && islogical(back.l), 'sparse logical');
  assert(isequal(back.f, 0.5) && isa(back.f, 'double'), 'single');
  assert(isequal(size(back.rows), [1 2]) && isequal(back.rows(2).b, 'x'), 'a row of records');

  % What has no JSON form is refused by its place in R, before anything is written.
  refused = {
    struct('a', NaN),                    'tessela_write: R.a: holds NaN or Inf entries, which JSON cannot represent'
    struct('a', {{1, -Inf}}),            'tessela_write: R.a{2}: holds NaN or Inf entries, which JSON cannot represent'
    struct('c', {{1; 2}}),               'tessela_write: R.c: is a 2-by-1 cell array; only a cell row can be written as JSON'
    struct('t', ['ab'; 'cd']),           'tessela_write: R.t must be a text of one row, not a 2-by-2 char array.'
    struct('z', ones(2, 2, 2)),          'tessela_write: R.z must be a real double matrix, not a 2-by-2-by-2 array.'
    struct('x', 1 + 2i),                 'tessela_write: R.x must be a real double matrix, not a complex matrix.'
    struct('f', @sin),                   'tessela_write: R.f must be a double or logical matrix, a text, a record or a cell, not a value of class function_handle.'
  };
  for k = 1:rows(refused)
    err = expect_error(@() tessela_write(fullfile(dir, 'refused.json'), refused{k, 1}), refused{k, 2});
    assert(strcmp(err.identifier, 'tessela:badValue'), 'identifier %s', err.identifier);
  end
  assert(~exist(fullfile(dir, 'refused.json'), 'file'), 'a refused record left a file');

  % The reader of the tool and the Python module: one rule for every front end.
  broken = {
    '{"S": {"E5": [1, null]}}',   'S.E5: entry 2 must be a number, not null (JSON has no NaN or Inf)'
    '{"P": {"K": {"cell": [[1, 2], [3, null]]}}}', 'P.K{2}: entry 2 must be a number, not null (JSON has no NaN or Inf)'
    '{"a": null, "b": "null"}',    'a: null is not a value (JSON has no NaN or Inf)'
    '{"a": 1, "b": 2, "a": 3}',    'not valid JSON: the key "a" appears twice in one object'
    '{"S": {"E5": [1e-400]}}',     'the number 1e-400 is too small for a double (it would read as 0)'
    '{"a": 1e400}',                'not valid JSON: number overflow parsing ''1e400'''
    ['{"a": 1}' char(0) 'x'],      'not valid JSON: a NUL byte at byte 9 (JSON text holds none)'
    '{"a": 1,}',                   'not valid JSON: parse error at line 1, column 9: syntax error while parsing object key - unexpected ''}''; expected string literal'
    '[1, 2]',                      'the file must hold one JSON object'
    '{"m": {"size": [2, 2], "data": [1]}}', 'm: "data" holds 1 numbers but "size" [2, 2] needs 4'
    '{"format": "tessela-mld", "P": {}}', 'the file is of the format "tessela-mld", not "tessela-pwa" (a PWA system of tessela)'
    '{"format": "tessela-pwa", "version": 2, "P": {}}', 'the file is of version 2 of the "tessela-pwa" format; this tessela reads versions up to 1: read it with a newer tessela'
  };
  file = fullfile(dir, 'broken.json');
  for k = 1:rows(broken)
    fid = fopen(file, 'w');  fwrite(fid, broken{k, 1});  fclose(fid);
    err = expect_error(@() tessela_read(file), '');
    expected = ['tessela_read: ' file ': ' broken{k, 2}];
    assert(strcmp(err.message, expected), 'for %s:\n  %s\nnot\n  %s', broken{k, 1}, err.message, expected);
    assert(strcmp(err.identifier, 'tessela:file'), 'identifier %s', err.identifier);
  end

  % A long text reads (the token patterns of a hand-written parser overflowed the stack).
  S = example_model('two_mode_rotation');
  S.description = repmat('a "b" \ c ', 1, 10000);
  tessela_write(file, S);
  assert(isequal(tessela_read(file), S), 'a text of 100000 characters');

  % Only regular files are read, and only new paths or regular files written.
  fifo = fullfile(dir, 'fifo.json');
  assert(system(sprintf('mkfifo "%s"', fifo)) == 0);
  folder = fullfile(dir, 'folder.json');
  mkdir(folder);
  only = '; the readers take model and result files only';
  not_files = {
    @() tessela_read('/dev/null'),  ['tessela_read: /dev/null: is a character device, not a regular file' only]
    @() tessela_read(fifo),         ['tessela_read: ' fifo ': is a FIFO (named pipe), not a regular file' only]
    @() tessela_read(folder),       ['tessela_read: ' folder ': is a directory; give a model or result file (.mat or .json)']
    @() tessela_write(fifo, S),     ['tessela_write: ' fifo ': is a FIFO (named pipe), not a regular file; give the name of a new or a regular file to write']
    @() tessela_write(folder, S),   ['tessela_write: ' folder ': is a directory, not a regular file; give the name of a new or a regular file to write']
  };
  for k = 1:rows(not_files)
    expect_error(not_files{k, 1}, not_files{k, 2});
  end
  [info, err] = stat(fifo);
  assert(err == 0 && S_ISFIFO(info.mode), 'the FIFO was replaced');
  assert(isempty(readdir(folder)(3:end)), 'something was written into the folder');

  % A file written over keeps its permissions, and only the file itself is left.
  private = fullfile(dir, 'private.json');
  tessela_write(private, struct('a', 1));
  assert(system(sprintf('chmod 600 "%s"', private)) == 0);
  tessela_write(private, S);
  [info, err] = stat(private);
  assert(err == 0 && bitand(info.mode, 511) == 384, 'mode %o after the replace', bitand(info.mode, 511));
  assert(isequal(tessela_read(private), S), 'the replaced file');
  left = readdir(dir);
  assert(~any(strncmp(left, '.private.json', 13)), 'a temporary file is left');
end

function confirm_and_remove(dir)
  confirm_recursive_rmdir(false, 'local');
  rmdir(dir, 's');
end
