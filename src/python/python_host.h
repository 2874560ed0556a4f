// The host of a call from Python: the embedded host, with the command window and the warnings
// held back until the calling thread holds the GIL again. At every region boundary of the
// exploration it hands them to Python and runs Python's signal handlers, so Ctrl-C ends the
// call with KeyboardInterrupt.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "hostapi/embedded_host.h"

namespace tessela::python {

class PythonHost : public EmbeddedHost {
 public:
  // `out` is a text stream (sys.stdout); `warn` is called with each warning's message and its
  // identifier ("tessela:bounds", ...).
  // `progress` (or None) is called with phase, regions, pending, examined and elapsed.
  PythonHost(pybind11::object out, pybind11::object warn,
             pybind11::object progress = pybind11::none());
  ~PythonHost() override;

  void print(std::string_view text) override;
  void warning(std::string_view message) override;
  // Needs no GIL on entry; raises pybind11::error_already_set (KeyboardInterrupt, or what the
  // stream or a warning filter raised), which leaves the call like any library error.
  void checkInterrupt() override;
  // Takes the GIL and calls the progress callable, when there is one; what it raises ends
  // the call like checkInterrupt's exceptions.
  void progress(const Progress& p) override;

  // Hands the held text and warnings to Python; the caller holds the GIL.
  void flush();

 private:
  struct Message {
    bool isWarning;
    std::string text;
  };
  pybind11::object out_, warn_, progress_;
  std::ostringstream unused_;
  std::vector<Message> pending_;
};

}  // namespace tessela::python
