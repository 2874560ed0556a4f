// The library's constant values: every message text and format, the record field names, the
// option names and defaults, and the names, limits and source positions of the function-table
// entries. Nothing else in the library spells these out.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessela::text {

// --- driver ---
inline constexpr std::string_view banner =
    "\n\nTESSELA - conversion of MLD hybrid systems into piecewise affine form\n\n";
inline constexpr std::string_view notEnoughInputs = "Not enought input arguments";
inline constexpr std::string_view noBoundsU = "No bounds on u specified -- Assuming default";
inline constexpr std::string_view noBoundsX = "No bounds on x specified -- Assuming default";
inline constexpr const char* reportTime = "Elapsed time to compute TESSELA: %7.4f s";
inline constexpr const char* reportMilps = "Number of regions tested and MILP solved: %d";
inline constexpr const char* reportRegions = "Total number of regions: %d\n";

// --- exploration ---
inline constexpr const char* examiningRegion =
    "---------- Examining region %d (PWA regions so far: %d) ----------\n";
inline constexpr std::string_view milpFailed = "MILP not succeeded -- Fathoming";

// Options the exploration and the merging read (%s: what the field holds), the solver names
// without a mode search, and the host's warning for a rank-deficient left division.
inline constexpr const char* optionsNotRecord =
    "The options argument must be a record (structure), not %s.";
inline constexpr const char* optionSolverNotText =
    "options.solver must be a text (\"matlab\" or \"nag\"), not %s.";
inline constexpr const char* optionVerboseNotFlag =
    "options.verbose must be a number or a logical value, not %s.";
inline constexpr const char* optionTightepsNotNumber =
    "options.tighteps must be a single number, not %s.";
// Option values and globals that cannot mean anything (%s: the field, then what it holds), a
// field the library does not know (%s: the field, then the known ones).
inline constexpr const char* optionNotFlag =
    "options.%s must be a single number or logical value, not %s.";
inline constexpr const char* optionTightepsNegative =
    "options.tighteps must be zero or positive, not %s.";
inline constexpr const char* optionUnknown =
    "The field options.%s is not an option of tessela and is ignored; the options are %s.";
inline constexpr const char* globalNotFlag =
    "The global %s must be a number or a logical value, not %s.";
// A bound of 0 (%s: xmax, umax or an entry such as xmax(2), %s: the value, %s: the slice,
// as "u = 0" or "x2 = 0"): the exploration then examines that slice only.
inline constexpr const char* boundZero =
    "The bound %s holds %s: the box holds only %s, a slice without interior, and the regions "
    "found describe the model on that slice only.";
// A negative bound (%s: as above, %s: the value): no point lies in the box.
inline constexpr const char* boundNegative =
    "The bound %s holds %s: a negative bound leaves the box empty, and no region is found.";
// Declared bounds that are equal (%s: the component, %s, %s: lower and upper bound, %s: the
// component, %s: its value).
inline constexpr const char* declaredBoundsFlat =
    "The declared bounds of %s are [%s, %s]: the box holds only %s = %s, a slice without "
    "interior, and the regions found describe the model on that slice only.";
// %s: the components, as "x1 in [10, 30]", joined by commas.
inline constexpr const char* beyondDeclaredBounds =
    "The box reaches beyond the declared bounds of %s: there the MLD may be infeasible, and "
    "that part of the box then stays uncovered.";
inline constexpr const char* optionBoxValue =
    "options.box must be \"model\" (the box of the declared bounds S.xl, S.xu, S.ul, S.uu), "
    "not %s.";
inline constexpr const char* optionThreadsNotCount =
    "options.threads must be a positive whole number, not %s.";
// A thread count above the machine's limit (%s: the count, %d: the limit, %d: per core).
inline constexpr const char* optionThreadsCapped =
    "options.threads is %s, more than the %d threads allowed on this machine (%d per core); "
    "%d are used.";
inline constexpr const char* unsupportedSolver =
    "The solver \"%s\" has no mode search; options.solver must be \"matlab\" or \"nag\".";
inline constexpr const char* unknownSolver =
    "The solver \"%s\" is not known; options.solver must be \"matlab\", \"nag\" or \"cplex\".";
inline constexpr std::string_view dynamicsMismatch =
    "The dynamics of two regions cannot be compared: A, B, f, AL, BL, fL differ in size.";
inline constexpr const char* boundSizes =
    "The bound columns hold %d and %d entries; the system has nx = %d states and nu = %d inputs.";
inline constexpr const char* etimeResult = "etime returned %s; a number of seconds was expected.";
inline constexpr const char* rankDeficient = "Rank deficient, rank = %d, tol = %e.";
inline constexpr const char* freeAuxMovesState =
    "In the mode [%s] the rows leave part of z free, and that part changes the next state: the "
    "model is not well posed in this mode's region, whose update takes one choice of z.";
inline constexpr const char* regionColumns =
    "mipmain: the region crA must be a numeric matrix with %d columns (nx + nu), not %s.";
inline constexpr const char* regionRows =
    "mipmain: crb must be a column of %d entries (one per row of crA), not %s.";
inline constexpr const char* milpPointSize =
    "miqp3_naf returned a point of %d entries where %d were expected.";

// --- merging ---
inline constexpr const char* sameDynamics = "#%d and #%d: same affine dynamics";
inline constexpr const char* regionsJoined = "Regions #%d and #%d joined";
inline constexpr std::string_view regionPartsMismatch =
    "The rows Hx and Hu of a region must be equally many.";
inline constexpr std::string_view logicHeightsMismatch =
    "The logic columns of two regions to be joined must have the same number of entries.";
// The merge methods, the report line of "optimal" and "none" (method, count before, after)
// and the warning of a search cut short by its budget (nodes searched, seconds).
inline constexpr std::string_view mergeGreedy = "greedy";
inline constexpr std::string_view mergeOptimal = "optimal";
inline constexpr std::string_view mergeNone = "none";
inline constexpr const char* mergeReport = "Merging (%s): %d regions before, %d after";
inline constexpr const char* mergeCutShort =
    "The optimal merge stopped at its budget after %d nodes and %.3g s; the best merge found "
    "so far is used.";
inline constexpr const char* optionMergeNotMethod =
    "options.merge must be \"greedy\", \"optimal\" or \"none\", not %s.";
inline constexpr const char* optionBudgetNotPositive =
    "options.%s must be a single positive number, not %s.";
// The gap options and the line of the closing pass (width, facets widened, slabs left open).
inline constexpr std::string_view gapsKeep = "keep";
inline constexpr std::string_view gapsClose = "close";
inline constexpr const char* optionGapsNotRule =
    "options.gaps must be \"keep\" or \"close\", not %s.";
inline constexpr const char* optionGapWidthNotPositive =
    "options.gapwidth must be a single positive number below 1, not %s.";
// The exploration's budgets (%s: what the field holds) and the warning of an exploration they
// stopped (%s: the budget spent, %d: pieces left unexamined).
inline constexpr const char* optionMaxRegionsNotCount =
    "options.maxregions must be a positive whole number or Inf, not %s.";
inline constexpr const char* optionTimeLimitNotPositive =
    "options.timelimit must be a positive number of seconds or Inf, not %s.";
inline constexpr const char* explorationIncomplete =
    "The exploration stopped at its budget (%s) with %d pieces of the box unexamined; the "
    "result covers only part of the box, and its field unexplored holds the pieces.";
inline constexpr std::string_view unexploredField = "unexplored";
inline constexpr const char* gapsReport =
    "Closing gaps (width %g of the box): %d facets widened, %d slabs left open";

// --- polyhedral toolkit ---
inline constexpr const char* examiningFacet = "Examining facet %d...\r";
inline constexpr std::string_view emptyPolyhedron = "The polyhedron Ax<=b is empty. Fathoming";
inline constexpr std::string_view invalidUse = "Invalid use of function - use \"help\" for features.";
inline constexpr std::string_view innerNotReduced =
    "The inner region should be pre-treated for redundancies!";
inline constexpr std::string_view rowsMismatch =
    "The A and B matrices must have the same number of rows.";
inline constexpr std::string_view inputArgumentMissing = "Input argument missing";
inline constexpr std::string_view notEnoughInputArguments = "Not enough input arguments";
inline constexpr std::string_view rowsMismatch1 = "A1 and B1 must have the same number of rows.";
inline constexpr std::string_view rowsMismatch2 = "A2 and B2 must have the same number of rows.";
inline constexpr std::string_view columnsMismatch =
    "A1 and A2 must have the same number of columns.";
inline constexpr std::string_view unionNotConvex = "The union of P1 and P2 is not convex";
inline constexpr std::string_view unionNotConvexOrDisjoint =
    "The union of P1 and P2 is not convex, or P1,P2 are not disjoint";
inline constexpr std::string_view emptyP1 = "(A1,B1) is an empty polyhedron";
inline constexpr std::string_view emptyP2 = "(A2,B2) is an empty polyhedron";
// Host-runtime index errors the toolkit raises where the host's indexing would fail.
inline constexpr std::string_view indexExceeds = "Index exceeds matrix dimensions.";
inline constexpr std::string_view badSubscript =
    "Subscript indices must either be real positive integers or logicals.";
// Bad input at a toolkit entry: function name, argument name, then the details.
inline constexpr const char* argMissing = "%s: the input %s is missing.";
inline constexpr const char* argNotNumeric = "%s: the input %s must be a numeric %s, not %s.";
inline constexpr const char* argNotFinite = "%s: the input %s must not hold NaN or Inf entries.";
inline constexpr const char* argColumns =
    "%s: the input %s must have %d columns (as %s), not %d.";
inline constexpr const char* argRows =
    "%s: the input %s must have one entry per row of %s (%d), not %d.";
inline constexpr const char* lpPointSize =
    "lpsolve returned a point of %d entries where %d were expected.";

// --- MEX edge: values the host hands over that the library cannot hold (%s: what the value
// is, e.g. "the argument S.A", then what it holds) and the host's own failures ---
inline constexpr const char* mxNotRealDouble = "tessela: %s must be a real double matrix, not %s.";
inline constexpr const char* mxNotOneRowText = "tessela: %s must be a text of one row, not %s.";
inline constexpr const char* mxUnsupportedClass =
    "tessela: %s must be a double or logical matrix, a text, a record or a cell, not %s.";
inline constexpr const char* mxHostCallFailed = "tessela: the host function %s failed.";
inline constexpr const char* mxHostResult = "tessela: the host function %s returned %s; %s was expected.";
inline constexpr const char* mxUnknownFailure = "tessela: the call failed: %s";
inline constexpr std::string_view mxErrorId = "tessela:error";
inline constexpr std::string_view mxInterruptedId = "tessela:interrupted";
inline constexpr std::string_view mxBoundsWarningId = "tessela:bounds";
inline constexpr std::string_view mxRankWarningId = "tessela:rankDeficient";
inline constexpr std::string_view mxOptionsWarningId = "tessela:options";
inline constexpr std::string_view mxWarningId = "tessela:warning";
inline constexpr std::string_view mxMergeWarningId = "tessela:merge";
inline constexpr std::string_view mxThreadsWarningId = "tessela:threads";
inline constexpr std::string_view mxIncompleteWarningId = "tessela:incomplete";

// --- LP status texts ---
inline constexpr std::string_view statusOk = "ok";
inline constexpr std::string_view statusInfeasible = "infeasible";
inline constexpr std::string_view statusUnbounded = "unbounded";
inline constexpr std::string_view statusFailed = "failed";

// --- solver functions on GLPK (%s: the function's name) ---
inline constexpr const char* nonFiniteInput = "%s: the input %s holds a NaN or an Inf.";
inline constexpr const char* badSolverCode = "lpsolve: the solver code must be 0, 1 or 2, not %g.";
inline constexpr std::string_view quadraticCost =
    "miqp3_naf: a quadratic cost is not supported; H must be zero.";
// %s: the step of the conversion (or the function's name when called on its own).
inline constexpr const char* lpGaveUp =
    "%s: GLPK found no answer to an LP on finite data, also without scaling and with the exact "
    "simplex.";
inline constexpr const char* milpGaveUp =
    "%s: GLPK found no answer to the MILP on finite data, also without scaling.";

// --- records and options ---
inline constexpr std::array<std::string_view, 17> pwaFields = {
    "n", "A", "B", "f", "Hx", "Hu", "K", "AL", "BL", "fL", "logic",
    "nx", "nxr", "nxb", "nu", "nur", "nub"};
// The fields of the MLD record that the conversion reads; a model file may hold others.
inline constexpr std::array<std::string_view, 18> mldFields = {
    "nx", "nxr", "nxb", "nu", "nur", "nub", "nd", "nz", "ne",
    "A", "B1", "B2", "B3", "E1", "E2", "E3", "E4", "E5"};
// The declared bounds a model may carry beside them, which options.box = "model" reads, and
// the names of its variables, which the result files and plots take over.
inline constexpr std::array<std::string_view, 23> modelFileFields = {
    "nx", "nxr", "nxb", "nu", "nur", "nub", "nd", "nz", "ne", "A", "B1",
    "B2", "B3", "E1", "E2", "E3", "E4", "E5", "xl", "xu", "ul", "uu", "names"};
inline constexpr std::string_view solverMatlab = "matlab";
inline constexpr std::string_view solverNag = "nag";
inline constexpr std::string_view solverCplex = "cplex";

// --- string resource of the library file (never read by the code) ---
inline constexpr std::string_view resource100 = "MATLAB R11 native";
inline constexpr std::string_view resource101 = "not inlined";

}  // namespace tessela::text

namespace tessela {

// Option defaults, completed in this order (field name, default).
inline constexpr std::string_view optionSolver = "solver";
inline constexpr std::string_view optionVerbose = "verbose";
inline constexpr std::string_view optionBounds = "bounds";
inline constexpr std::string_view optionTighteps = "tighteps";
inline constexpr std::string_view optionQuiet = "quiet";
inline constexpr std::string_view optionThreads = "threads";
// options.box = "model": the operating box of the record's declared bounds.
inline constexpr std::string_view optionBox = "box";
inline constexpr std::string_view boxModel = "model";
inline constexpr double verboseDefault = 0;
inline constexpr double boundsDefault = 1;
inline constexpr double tightepsDefault = 1e-6;
// The merge method and the budget of the optimal merge's search (nodes, seconds).
inline constexpr std::string_view optionMerge = "merge";
inline constexpr std::string_view optionMergeNodes = "mergenodes";
inline constexpr std::string_view optionMergeTime = "mergetime";
inline constexpr double mergeNodesDefault = 100000;
inline constexpr double mergeTimeDefault = 60;
// Whether the slabs between regions are closed, and the widest closed (relative to the box).
inline constexpr std::string_view optionGaps = "gaps";
inline constexpr std::string_view optionGapWidth = "gapwidth";
inline constexpr std::string_view optionMaxRegions = "maxregions";
inline constexpr std::string_view optionTimeLimit = "timelimit";
inline constexpr double gapWidthDefault = 1e-5;
// Every field of the options record that the library reads; any other draws a warning.
inline constexpr std::array<std::string_view, 14> optionFields = {
    optionSolver,     optionVerbose,   optionBounds,  optionTighteps, optionQuiet,
    optionMerge,      optionMergeNodes, optionMergeTime, optionThreads, optionGaps,
    optionGapWidth,   optionBox,       optionMaxRegions, optionTimeLimit};
inline constexpr double defaultBound = 10000;

// The seven host globals, in the order of the global table.
enum class Global { CRAi, CRBi, DEBUG_ON, LPiter, MILPiter, REGiter, init };
inline constexpr std::array<std::string_view, 7> globalNames = {
    "CRAi", "CRBi", "DEBUG_ON", "LPiter", "MILPiter", "REGiter", "init"};

// One function-table entry: its name, its limits and the path, line and column that its
// count-check messages name.
struct EntrySpec {
  std::string_view name;
  int maxInputs;
  int maxOutputs;
  std::string_view path;
  int line;
  int column;
};

namespace entry {
inline constexpr EntrySpec tessela{"tessela", 4, 1, "tessela", 1, 1};
inline constexpr EntrySpec etime{"etime", 2, 1, "etime", 1, 1};
inline constexpr EntrySpec isfield{"isfield", 2, 1, "isfield", 1, 1};
inline constexpr EntrySpec isstruct{"isstruct", 1, 1, "isstruct", 1, 1};
inline constexpr EntrySpec lpsolve{"lpsolve", 5, 3, "lpsolve", 1, 1};
inline constexpr EntrySpec miqp3_naf{"miqp3_naf", 12, 4, "miqp3_naf", 1, 1};

inline constexpr EntrySpec mipmain{"mipmain", 5, 1, "tessela/mipmain", 130, 1};
inline constexpr EntrySpec region_reduce{"region_reduce", 2, 3, "tessela/region_reduce", 400, 4};
inline constexpr EntrySpec getRestRegions{"getRestRegions", 7, 1, "tessela/getRestRegions", 528, 4};
inline constexpr EntrySpec isRedundantRow{"isRedundantRow", 4, 1, "tessela/isRedundantRow", 630, 4};
inline constexpr EntrySpec polycheby{"polycheby", 3, 2, "tessela/polycheby", 695, 4};
inline constexpr EntrySpec implicit_equalities{"implicit_equalities", 3, 2,
                                               "tessela/implicit_equalities", 731, 1};
inline constexpr EntrySpec polyreduce{"polyreduce", 7, 6, "tessela/polyreduce", 765, 1};
inline constexpr EntrySpec polyunion{"polyunion", 8, 2, "tessela/polyunion", 884, 1};
inline constexpr EntrySpec polynormalize{"polynormalize", 3, 2, "tessela/polynormalize", 1053, 1};
}  // namespace entry

// The count-check message of an entry: `kind` is "outputs" or "inputs".
std::string countMessage(const EntrySpec& spec, std::string_view kind);

// Step group B.1-2: outputs tested before inputs; throws Error with the entry's message.
void checkCounts(const EntrySpec& spec, int nargout, int nargin);

}  // namespace tessela
