#include "tessela/tessela.h"

#include "gateway/gateway.h"
#include "hostapi/constants.h"
#include "hostapi/embedded_host.h"
#include "model/mld.h"
#include "model/pwa.h"

namespace tessela {

std::string version() { return TESSELA_VERSION; }

ConvertResult convert(const MldSystem& S, const Vector& xmax, const Vector& umax,
                      const ConvertOptions& options, std::ostream& out) {
  EmbeddedHost host(out);
  host.setStopFlag(options.stop);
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
  const auto result = gateway::callTessela(
      host, 1, {mldToArray(S), Array::column(xmax), Array::column(umax), record});
  ConvertResult r;
  r.pwa = pwaFromArray(result.front());
  r.milps = host.global("MILPiter").scalarValue();
  r.lps = host.global("LPiter").scalarValue();
  r.examined = host.global("REGiter").scalarValue();
  return r;
}

}  // namespace tessela
