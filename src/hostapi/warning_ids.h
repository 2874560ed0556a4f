// The identifier of each library warning ("tessela:bounds", ...), found from its message, for
// hosts that let the user filter warnings by kind.
#pragma once

#include <string_view>

namespace tessela {

// "tessela:bounds", "tessela:rankDeficient", "tessela:merge", "tessela:options",
// "tessela:threads", "tessela:incomplete", or "tessela:warning" for any other message.
std::string_view warningId(std::string_view message);

}  // namespace tessela
