/*
 * Classifies a warning by comparing its text with the message constants that produce it, so the
 * identifier follows the wording. Messages without values are compared whole, the others by the
 * fixed text before their first conversion.
 */
#include "hostapi/warning_ids.h"

#include "hostapi/constants.h"

namespace tessela {

namespace {

// True when the message begins as the format does up to its first conversion.
bool fromFormat(std::string_view message, std::string_view format) {
  // For a format "row %d is zero" the head is "row ". Without a '%', find gives npos and the whole
  // format is the head.
  const std::string_view head = format.substr(0, format.find('%'));
  return message.substr(0, head.size()) == head;
}

}  // namespace

// The first match wins, so no format's head may begin a message meant for a later test.
std::string_view warningId(std::string_view message) {
  if (message == text::noBoundsU || message == text::noBoundsX ||
      fromFormat(message, text::boundZero) || fromFormat(message, text::boundNegative) ||
      fromFormat(message, text::declaredBoundsFlat) ||
      fromFormat(message, text::beyondDeclaredBounds))
    return text::mxBoundsWarningId;
  if (fromFormat(message, text::rankDeficient)) return text::mxRankWarningId;
  if (fromFormat(message, text::mergeCutShort)) return text::mxMergeWarningId;
  if (fromFormat(message, text::optionUnknown)) return text::mxOptionsWarningId;
  if (fromFormat(message, text::optionThreadsCapped)) return text::mxThreadsWarningId;
  if (fromFormat(message, text::explorationIncomplete)) return text::mxIncompleteWarningId;
  return text::mxWarningId;
}

}  // namespace tessela
