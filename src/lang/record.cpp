/*
 * Builds the record from a copy of the model's MLD part and then adds fields one by one: outputs,
 * bounds, names and eps. The model is only read.
 */
#include "lang/record.h"

#include "model/mld.h"

namespace tessela::lang {

namespace {

// Keeps the order of the names, so cell k belongs to scalar k of its kind.
Array texts(const std::vector<std::string>& names) {
  std::vector<Array> cells;
  for (const std::string& n : names) cells.push_back(Array::text(n));
  return Array::cellRow(std::move(cells));
}

}  // namespace

Array hysdelRecord(const HysdelModel& m) {
  Array S = mldToArray(m.S);
  S.setField("B5", Array::zeros(m.S.nx, 1));
  S.setField("C", Array::matrix(m.C));
  S.setField("D1", Array::matrix(m.D1));
  S.setField("D2", Array::matrix(m.D2));
  S.setField("D3", Array::matrix(m.D3));
  S.setField("D5", Array::column(m.D5));
  S.setField("ny", Array::scalar(m.ny));
  S.setField("nyr", Array::scalar(m.nyr));
  S.setField("nyb", Array::scalar(m.nyb));
  const std::pair<const char*, const Vector*> bounds[] = {
      {"xl", &m.xl}, {"xu", &m.xu}, {"ul", &m.ul}, {"uu", &m.uu}, {"yl", &m.yl},
      {"yu", &m.yu}, {"dl", &m.dl}, {"du", &m.du}, {"zl", &m.zl}, {"zu", &m.zu}};
  // One infinite entry drops the entire column: xu = (5, Inf) leaves no xu, while a finite xl
  // stays. Readers must test for the field.
  for (const auto& [field, v] : bounds)
    if (v->allFinite()) S.setField(field, Array::column(*v));
  Array names = Array::record();
  names.setField("x", texts(m.names.x));
  names.setField("u", texts(m.names.u));
  names.setField("y", texts(m.names.y));
  names.setField("d", texts(m.names.d));
  names.setField("z", texts(m.names.z));
  S.setField("names", names);
  S.setField("name", Array::text(m.name));
  S.setField("eps", Array::scalar(m.eps));
  return S;
}

}  // namespace tessela::lang
