/*
 * Answers a list name with newline-ended words, cutting each usage down to what can be typed first
 * except where whole usages are asked for. An unrecognised name gives nullopt, which a caller can
 * tell from a list that is merely empty.
 */
#include "app/completion_words.h"

#include "app/options.h"
#include "app/output_kinds.h"
#include "encoder/time_code.h"
#include "impair/fault_text.h"

namespace minutemark {

std::string WordsOfUsage(std::string_view usage) {
  const std::size_t end = usage.find_first_of(":[");
  const std::string head(usage.substr(0, end));
  if (end == usage.npos) return head + '\n';
  if (usage[end] == ':') return head + ":\n";
  // Only '[' is left here, so the value is optional: "audio[:DEVICE]" gives "audio" and "audio:".
  return head + '\n' + head + ":\n";
}

std::optional<std::string> CompletionWords(std::string_view list) {
  std::string words;
  if (list == "output" || list == "output-usages") {
    for (const OutputKind& kind : OutputKinds()) {
      words += list == "output" ? WordsOfUsage(kind.usage) : std::string(kind.usage) + '\n';
    }
  } else if (list == "code") {
    for (const TimeCodeTraits* traits : kTimeCodes) words += std::string(traits->name) + '\n';
  } else if (list == "impair") {
    for (const FaultUsage& fault : FaultUsages()) words += WordsOfUsage(fault.usage);
  } else if (list == "valued") {
    for (const std::string& name : ValuedOptionNames()) words += name + '\n';
  } else {
    return std::nullopt;
  }
  return words;
}

}  // namespace minutemark
