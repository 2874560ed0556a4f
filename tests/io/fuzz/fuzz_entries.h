// Entry points shared by the fuzz targets and the corpus replay test. Each feeds one input to
// the readers the way a user's file reaches them; a tessela::Error is the expected answer to
// a bad input and is swallowed, anything else (a crash, another exception) is a fault.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessela::io::fuzz {

// The bytes as a JSON model or result file: parsed, turned into host values, read as an MLD
// record and as a PWA record.
void readJsonInput(const std::uint8_t* data, std::size_t size);

// The bytes as a MAT-file: every variable listed and read, structs read as MLD and PWA records.
void readMatInput(const std::uint8_t* data, std::size_t size);

// The bytes as a JSON PWA record: once checked, its regions are drawn and sampled the way the
// tool's plot and check commands use them.
void checkPwaInput(const std::uint8_t* data, std::size_t size);

}  // namespace tessela::io::fuzz
