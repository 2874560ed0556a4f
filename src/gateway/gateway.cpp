#include "gateway/gateway.h"

#include "explore/schedule.h"
#include "gateway/function_table.h"
#include "hostapi/context.h"

namespace tessela::gateway {

std::vector<Array> callTessela(Host& host, int nargout,
                               const std::function<std::vector<Array>()>& arguments) {
  Context ctx(host);
  ctx.globals().importFrom(host);
  std::vector<Array> out;
  try {
    out = callEntry(ctx, entry::tessela.name, nargout, arguments());
  } catch (...) {
    ctx.globals().exportTo(host);
    throw;
  }
  ctx.globals().exportTo(host);
  return out;
}

std::vector<Array> callTessela(Host& host, int nargout, const std::vector<Array>& args) {
  return callTessela(host, nargout, [&args] { return args; });
}

void releaseWorkers() { shutdownWorkers(); }

}  // namespace tessela::gateway
