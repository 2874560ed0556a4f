// libFuzzer target: the bytes of one input as a MAT-file.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessela::io::fuzz::readMatInput(data, size);
  return 0;
}
