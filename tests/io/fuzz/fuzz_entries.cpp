/*
 * Feeds raw bytes to the JSON, MAT-file and PWA readers and swallows the Error that a refused
 * input raises, while other exceptions pass through to the caller. JSON and MAT values end in
 * readAsRecords, which tries both record types. A PWA record has to pass checkPwa before
 * useRegions plots and samples it.
 */
#include "fuzz/fuzz_entries.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plot/region_slice.h"
#include "cli/svg_plot.h"
#include "hostapi/context.h"
#include "hostapi/embedded_host.h"
#include "hostapi/error.h"
#include "io/json_text.h"
#include "io/json_value.h"
#include "io/mat_file.h"
#include "model/mld.h"
#include "model/pwa.h"
#include "verify/sampling_check.h"

namespace tessela::io::fuzz {

namespace {

template <typename F>
void expectingErrors(const F& f) {
  try {
    f();
  } catch (const Error&) {
  }
}

// Wrapped one by one, so a value refused as an MLD record is still tried as a PWA record.
void readAsRecords(const Array& a) {
  expectingErrors([&] { mldFromArray(a); });
  expectingErrors([&] { checkPwa(pwaFromArray(a)); });
}

// A model of P's sizes whose every inequality holds: the sampling check then compares the
// regions' next states against x+ = 0.
MldSystem modelOfSizes(const PwaDimensions& d) {
  MldSystem S;
  S.nx = d.nx, S.nxr = d.nxr, S.nxb = d.nxb, S.nu = d.nu, S.nur = d.nur, S.nub = d.nub;
  // With nd and nz at 0, B2, B3, E2 and E3 have no columns but keep their row counts. The single
  // inequality row has zero coefficients and E5 = 1, so x and u cannot change whether it holds.
  S.nd = 0, S.nz = 0, S.ne = 1;
  S.A = Matrix::Zero(S.nx, S.nx);
  S.B1 = Matrix::Zero(S.nx, S.nu);
  S.B2 = Matrix::Zero(S.nx, 0);
  S.B3 = Matrix::Zero(S.nx, 0);
  S.E1 = Matrix::Zero(1, S.nu);
  S.E2 = Matrix::Zero(1, 0);
  S.E3 = Matrix::Zero(1, 0);
  S.E4 = Matrix::Zero(1, S.nx);
  S.E5 = Vector::Ones(1);
  return S;
}

void useRegions(const PwaSystem& P) {
  if (!P.dims || P.regions.empty()) return;
  const PwaDimensions& d = *P.dims;
  const int N = d.nx + d.nu;
  // Keep an input quick: the checks above are what bound the sizes of a real file.
  if (N < 1 || N > 6 || P.n() > 64) return;
  // An Error from here or from the box calls below is caught in checkPwaInput, which skips the
  // plot and the sampling.
  plot::dynamicsClasses(P);
  const std::optional<plot::Box> fromRows = plot::boxFromBoundRows(P);
  const plot::Box box = fromRows ? *fromRows : plot::boxFromBounds(d, Vector::Ones(1), Vector::Ones(1));
  cli::PlotRequest request;
  request.axisP = 0;
  // With one coordinate there is no second axis, hence -1.
  request.axisQ = N >= 2 ? 1 : -1;
  request.at = Vector::Zero(N);
  request.box = box;
  expectingErrors([&] { cli::plotPartition(P, request); });
  std::ostringstream out;
  EmbeddedHost host(out, out);
  Context ctx(host);
  SamplingOptions options;
  options.samples = 4;
  expectingErrors([&] {
    // The box lists states before inputs: with nx = 2 and nu = 1, entries 0 and 1 bound x and
    // entry 2 bounds u.
    checkSampling(ctx, modelOfSizes(d), P, box.hi.head(d.nx), box.hi.tail(d.nu), options);
  });
}

}  // namespace

void readJsonInput(const std::uint8_t* data, std::size_t size) {
  expectingErrors([&] {
    const nlohmann::ordered_json j = parseJson(std::string(reinterpret_cast<const char*>(data), size), "input");
    const Array a = arrayFromJson(j, "S");
    readAsRecords(a);
    if (a.isStruct() && a.hasField("P")) readAsRecords(a.field("P"));
    formatJson(arrayToJson(a, "S"));
  });
}

void readMatInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tessela-fuzz-" + std::to_string(::getpid()) + ".mat")).string();
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the file is listed.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                              static_cast<std::streamsize>(size));
  expectingErrors([&] {
    for (const MatVariableInfo& v : listMatVariables(path))
      expectingErrors([&] { readAsRecords(readMatVariable(path, v.name)); });
  });
  std::filesystem::remove(path);
}

void checkPwaInput(const std::uint8_t* data, std::size_t size) {
  expectingErrors([&] {
    const nlohmann::ordered_json j = parseJson(std::string(reinterpret_cast<const char*>(data), size), "input");
    const Array a = arrayFromJson(j.is_object() && j.contains("P") ? j.at("P") : j, "P");
    PwaSystem P = pwaFromArray(a);
    checkPwa(P);
    useRegions(P);
  });
}

}  // namespace tessela::io::fuzz
