// The one exception type of the library. Raising an error is throwing it; its message is the
// exact text the host shows.
#pragma once

#include <stdexcept>
#include <string>

namespace tessela {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A conversion stopped at the user's request (Ctrl-C, a signal, ConvertOptions::stop); nothing
// of it is returned.
class Interrupted : public Error {
 public:
  Interrupted() : Error("The conversion was interrupted.") {}
};

}  // namespace tessela
