/*
 * Queues printed text and warnings in arrival order and passes them to Python only while the GIL
 * is held. print and warning append to the shared list without touching Python; checkInterrupt
 * and, when there is a callable, progress take the GIL and flush that list before their own work,
 * so held output precedes an interrupt or a progress report.
 */
#include "python/python_host.h"

#include "hostapi/warning_ids.h"

namespace py = pybind11;

namespace tessela::python {

PythonHost::PythonHost(py::object out, py::object warn, py::object progress)
    : EmbeddedHost(unused_),
      out_(std::move(out)),
      warn_(std::move(warn)),
      progress_(std::move(progress)) {}

// The Python objects are released with the GIL held, whichever thread ends the call.
PythonHost::~PythonHost() {
  py::gil_scoped_acquire gil;
  out_ = py::object();
  warn_ = py::object();
  progress_ = py::object();
}

void PythonHost::print(std::string_view text) {
  if (text.empty()) return;
  if (!pending_.empty() && !pending_.back().isWarning)
    pending_.back().text += text;
  else
    pending_.push_back({false, std::string(text)});
}

void PythonHost::warning(std::string_view message) {
  pending_.push_back({true, std::string(message)});
}

void PythonHost::checkInterrupt() {
  py::gil_scoped_acquire gil;
  flush();
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

void PythonHost::progress(const Progress& p) {
  if (progress_.is_none()) return;
  py::gil_scoped_acquire gil;
  flush();
  progress_(p.phase, p.regions, p.pending, p.examined, p.elapsed);
}

void PythonHost::flush() {
  std::vector<Message> messages;
  // The list is emptied before the first Python call, so when warn_ or write raises, a later flush
  // does not repeat messages already delivered.
  messages.swap(pending_);
  bool printed = false;
  for (const Message& m : messages) {
    if (m.isWarning) {
      warn_(m.text, std::string(warningId(m.text)));
    } else {
      out_.attr("write")(m.text);
      printed = true;
    }
  }
  if (printed && py::hasattr(out_, "flush")) out_.attr("flush")();
}

}  // namespace tessela::python
