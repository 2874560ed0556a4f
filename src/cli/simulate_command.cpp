/*
 * Steps an MLD model through a sequence of inputs, prints each step and, when a PWA system is
 * given, compares its prediction with the model's. The inputs become one matrix with a column a
 * step, mldSimulate computes the whole trajectory from it, and the printing loop then looks up the
 * PWA region of each point and applies its affine law. Bad option values become usage errors,
 * whereas a disagreement or a trajectory problem is reported and turned into exit status 1.
 */
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/number_list.h"
#include "hostapi/embedded_host.h"
#include "io/model_files.h"
#include "simulate/step_text.h"

namespace tessela::cli {

namespace {

// Rethrows a parse failure as a UsageError, which main maps to status 2. Text from an inputs file
// goes to parseNumberList directly, so a bad number there stays an ordinary Error with status 1.
Vector numbers(const std::string& text, const std::string& option) {
  try {
    return parseNumberList(text, option);
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
}

// The inputs of a file, one step a line (numbers separated by commas or spaces); blank lines
// and lines starting with # are skipped.
std::vector<Vector> inputFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw Error(path + ": cannot be read");
  std::vector<Vector> rows;
  std::string line;
  // The counter also advances over skipped lines, so the number in an error is the line's real
  // position in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    // The carriage return is in the set so that a blank line of a file with CRLF endings counts as
    // blank.
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::string word, list;
    while (words >> word) list += (list.empty() ? "" : ",") + word;
    rows.push_back(parseNumberList(list, path + ":" + std::to_string(number)));
  }
  return rows;
}

// U, nu-by-steps, from --u (one a step), --inputs or --steps (one input held, or none).
Matrix inputSequence(const SimulateOptions& o, int nu) {
  if (!o.inputs.empty() && !o.u.empty()) throw UsageError("--inputs: give the inputs either by --u or in a file, not both");
  std::vector<Vector> rows;
  for (const std::string& text : o.u) rows.push_back(numbers(text, "--u"));
  if (!o.inputs.empty()) rows = inputFile(o.inputs);
  if (o.steps) {
    const long long steps = [&] {
      try {
        return parseWholeNumber(*o.steps, "--steps", 1, 100000000);
      } catch (const Error& e) {
        throw UsageError(e.what());
      }
    }();
    if (rows.size() > 1) throw UsageError("--steps: holds one input; give --u once (or leave --steps out)");
    // A model without inputs may give --steps alone; an empty vector is then held, and its size 0
    // matches nu below.
    if (rows.empty() && nu > 0) throw UsageError("--steps: give the input to hold with --u");
    const Vector u = rows.empty() ? Vector() : rows.front();
    // The held input is repeated as rows, so "--u 0.5 --steps 3" gives the same matrix as --u 0.5
    // given three times.
    rows.assign(static_cast<std::size_t>(steps), u);
  }
  if (rows.empty()) throw UsageError("give the inputs: --u (once a step), --inputs FILE, or --steps N");
  Matrix U(nu, static_cast<Index>(rows.size()));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The size is checked before the assignment because a column of U has exactly nu entries.
    if (rows[k].size() != nu)
      throw UsageError(format("the input of step %d has %d numbers; the model has nu = %d",
                              static_cast<int>(k + 1), static_cast<int>(rows[k].size()), nu));
    U.col(static_cast<Index>(k)) = rows[k];
  }
  return U;
}

// The 0-based region of P holding (x, u) within 1e-9 per row (scaled by the row's size), or -1.
int regionOf(const PwaSystem& P, const Vector& x, const Vector& u) {
  // The first region that holds the point wins, so on a shared boundary the order of the regions
  // decides which law is compared.
  for (int i = 0; i < P.n(); ++i) {
    const PwaRegion& r = P.regions[static_cast<std::size_t>(i)];
    Matrix H(r.K.size(), x.size() + u.size());
    H << r.Hx, r.Hu;
    Vector p(x.size() + u.size());
    p << x, u;
    // The slack of a row is 1e-9 times its largest coefficient in magnitude, with 1 as the least
    // factor: a row [200, -3] gets 2e-7, and a row [0.5, 0.1] gets 1e-9.
    const Vector slack = 1e-9 * H.cwiseAbs().rowwise().maxCoeff().cwiseMax(1.0);
    if (((H * p - r.K).array() <= slack.array()).all()) return i;
  }
  return -1;
}

// Stacks the rows of A above those of AL, and the result is compared entry by entry with the
// model's next state, so this order has to match the order of the state.
Vector pwaNext(const PwaRegion& r, const Vector& xr, const Vector& ur) {
  Vector next(r.A.rows() + r.AL.rows());
  next << r.A * xr + r.B * ur + r.f, r.AL * xr + r.BL * ur + r.fL;
  return next;
}

}  // namespace

CLI::App* addSimulateCommand(CLI::App& app, SimulateOptions& o) {
  CLI::App* cmd = app.add_subcommand("simulate", "Step the MLD model itself: the feasible delta and z by a MILP, and the next state");
  cmd->add_option("MODEL", o.model, "MLD model file (.mat or .json)")->required();
  cmd->add_option("--x0", o.x0, "Initial state, e.g. 1,0")->required();
  cmd->add_option("--u", o.u, "Input of one step, e.g. 0.5,1; give it once a step");
  cmd->add_option("--inputs", o.inputs, "Text file of the inputs, one step a line");
  cmd->add_option("--steps", o.steps, "Number of steps with the one input of --u held");
  cmd->add_option("--pwa", o.pwa, "PWA system file to step alongside and compare with");
  cmd->add_option("--var", o.modelVar, "Variable or field holding the model");
  cmd->add_option("--pwa-var", o.pwaVar, "Variable or field holding the PWA system");
  return cmd;
}

int runSimulate(const SimulateOptions& o) {
  // The model is read before the inputs because inputSequence needs its nu.
  const MldSystem S = readingFile(o.model, [&] { return io::readModel(o.model, o.modelVar); });
  const Vector x0 = numbers(o.x0, "--x0");
  const Matrix U = inputSequence(o, S.nu);
  std::optional<PwaSystem> P;
  if (!o.pwa.empty()) {
    P = readingFile(o.pwa, [&] { return io::readPwa(o.pwa, o.pwaVar); });
    // The later steps join x and u to the region's rows and take their leading parts by the
    // model's sizes, so a system of other dimensions is refused before simulating.
    if (!P->dims || P->dims->nx != S.nx || P->dims->nu != S.nu)
      throw Error(o.pwa + ": the PWA system does not have the model's nx = " + std::to_string(S.nx) +
                  " and nu = " + std::to_string(S.nu));
  }
  EmbeddedHost host(std::cout, std::cerr);
  Context ctx(host);
  const MldTrajectory t = mldSimulate(ctx, S, x0, U);
  int disagreements = 0;
  for (int k = 0; k < t.steps; ++k) {
    // X has one column more than the number of steps: column k is the state before the step and
    // column k + 1 the one after it.
    const Vector x = t.X.col(k), u = U.col(k), next = t.X.col(k + 1);
    std::cout << "step " << k + 1 << ": x = " << vectorText(x) << ", u = " << vectorText(u)
              << ", delta = " << vectorText(t.D.col(k)) << ", z = " << vectorText(t.Z.col(k))
              << ", x(k+1) = " << vectorText(next);
    if (P) {
      // The region is looked up from the model's own state at each step, not from the previous PWA
      // prediction, so an early difference is not carried into later comparisons.
      const int i = regionOf(*P, x, u);
      if (i < 0) {
        ++disagreements;
        std::cout << "; no PWA region holds the point";
      } else {
        const Vector pwa = pwaNext(P->regions[static_cast<std::size_t>(i)], x.head(S.nxr), u.head(S.nur));
        // The tolerance is absolute near zero and relative for large states: 1e-6 for an entry of
        // 0, and about 1.01e-4 for an entry of 100.
        const bool same = ((pwa - next).cwiseAbs().array() <=
                           1e-6 * (1 + next.cwiseAbs().array())).all();
        std::cout << "; PWA region " << i + 1;
        if (!same) {
          ++disagreements;
          std::cout << " gives " << vectorText(pwa);
        }
      }
    }
    std::cout << "\n";
  }
  // The check runs after the loop, so the steps that were computed are already printed when a
  // problem is reported.
  const std::string problem = trajectoryProblem(t, U);
  if (!problem.empty()) std::cerr << "Error: " << problem << "\n";
  if (P) {
    if (disagreements == 0) std::cout << "PWA and MLD agree at all " << t.steps << " steps\n";
    else std::cout << "PWA and MLD differ at " << disagreements << " of " << t.steps << " steps\n";
  }
  // Without --pwa the count stays 0, and the status depends on the trajectory alone.
  return problem.empty() && disagreements == 0 ? 0 : 1;
}

}  // namespace tessela::cli
