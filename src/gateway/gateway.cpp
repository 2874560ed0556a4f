#include "gateway/gateway.h"

#include "explore/schedule.h"
#include "gateway/function_table.h"
#include "hostapi/context.h"

namespace tessela::gateway {

namespace {

// `call` runs the entry point on a context whose globals come from the host and go back to it,
// also when the call fails.
template <typename Call>
std::vector<Array> withHostGlobals(Host& host, const Call& call) {
  Context ctx(host);
  ctx.globals().importFrom(host);
  std::vector<Array> out;
  try {
    out = call(ctx);
  } catch (...) {
    ctx.globals().exportTo(host);
    throw;
  }
  ctx.globals().exportTo(host);
  return out;
}

}  // namespace

std::vector<Array> callTessela(Host& host, int nargout,
                               const std::function<std::vector<Array>()>& arguments) {
  return withHostGlobals(host, [&](Context& ctx) {
    return callEntry(ctx, entry::tessela.name, nargout, arguments());
  });
}

// The arguments are read where they are: a model's record may be the largest thing held.
std::vector<Array> callTessela(Host& host, int nargout, const std::vector<Array>& args) {
  return withHostGlobals(host, [&](Context& ctx) {
    return callEntry(ctx, entry::tessela.name, nargout, args);
  });
}

void releaseWorkers() { shutdownWorkers(); }

}  // namespace tessela::gateway
