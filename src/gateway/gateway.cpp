#include "gateway/gateway.h"

#include "gateway/function_table.h"
#include "hostapi/context.h"

namespace tessela::gateway {

std::vector<Array> callTessela(Host& host, int nargout, const std::vector<Array>& args) {
  Context ctx(host);
  ctx.globals().importFrom(host);
  std::vector<Array> out;
  try {
    out = callEntry(ctx, entry::tessela.name, nargout, args);
  } catch (...) {
    ctx.globals().exportTo(host);
    throw;
  }
  ctx.globals().exportTo(host);
  return out;
}

}  // namespace tessela::gateway
