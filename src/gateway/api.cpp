#include "tessela/tessela.h"

#include <utility>
#include <vector>

#include "gateway/gateway.h"
#include "lang/record.h"
#include "tessela/hysdel.h"
#include "hostapi/constants.h"
#include "hostapi/embedded_host.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela {

std::string version() { return TESSELA_VERSION; }

namespace {

// tessela(S, xmax, umax, options) on an embedded host writing to `out`; empty bounds are
// passed as [] (the box "model" needs them so).
ConvertResult convertRecord(Array S, const Vector& xmax, const Vector& umax,
                            const ConvertOptions& options, std::ostream& out) {
  EmbeddedHost host(out);
  host.setStopFlag(options.stop);
  host.setProgress(options.progress);
  Array record = Array::record();
  record.setField(optionSolver, Array::text(options.solver));
  record.setField(optionVerbose, Array::scalar(options.verbose ? 1 : 0));
  record.setField(optionBounds, Array::scalar(options.bounds ? 1 : 0));
  record.setField(optionTighteps, Array::scalar(options.tighteps));
  record.setField(optionMerge, Array::text(options.merge));
  record.setField(optionMergeNodes, Array::scalar(options.mergenodes));
  record.setField(optionMergeTime, Array::scalar(options.mergetime));
  record.setField(optionGaps, Array::text(options.gaps));
  record.setField(optionGapWidth, Array::scalar(options.gapwidth));
  record.setField(optionQuiet, Array::scalar(options.quiet ? 1 : 0));
  if (options.threads != 0) record.setField(optionThreads, Array::scalar(options.threads));
  if (!options.box.empty()) record.setField(optionBox, Array::text(options.box));
  // Unlimited budgets stay out of the record, which is then the one of a call without them.
  if (options.maxregions != std::numeric_limits<double>::infinity())
    record.setField(optionMaxRegions, Array::scalar(options.maxregions));
  if (options.timelimit != std::numeric_limits<double>::infinity())
    record.setField(optionTimeLimit, Array::scalar(options.timelimit));
  auto bound = [](const Vector& v) { return v.size() == 0 ? Array() : Array::column(v); };
  // Moved into the arguments, not copied through an initializer list.
  std::vector<Array> args;
  args.reserve(4);
  args.push_back(std::move(S));
  args.push_back(bound(xmax));
  args.push_back(bound(umax));
  args.push_back(std::move(record));
  std::vector<Array> result = gateway::callTessela(host, 1, args);
  ConvertResult r;
  r.milps = host.global("MILPiter").scalarValue();
  r.lps = host.global("LPiter").scalarValue();
  r.examined = host.global("REGiter").scalarValue();
  Array& P = result.front();
  if (P.hasField(text::unexploredField)) {
    const Array& pieces = P.field(text::unexploredField);
    for (std::size_t k = 0; k < pieces.numel(); ++k)
      r.unexplored.push_back({pieces.field("A", k).toMatrix(), pieces.field("b", k).toColumn()});
  }
  // The record gives up its matrices as they are read: it and the typed system are never both
  // held whole.
  r.pwa = pwaFromArray(std::move(P));
  return r;
}

}  // namespace

ConvertResult convert(const MldSystem& S, const Vector& xmax, const Vector& umax,
                      const ConvertOptions& options, std::ostream& out) {
  return convertRecord(mldToArray(S), xmax, umax, options, out);
}

ConvertResult convert(const HysdelModel& m, const Vector& xmax, const Vector& umax,
                      const ConvertOptions& options, std::ostream& out) {
  return convertRecord(lang::hysdelRecord(m), xmax, umax, options, out);
}

}  // namespace tessela
