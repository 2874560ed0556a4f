// libFuzzer target: the bytes of one input as a PWA record checked and used.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessela::io::fuzz::checkPwaInput(data, size);
  return 0;
}
