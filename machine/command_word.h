// The command word as a DOS command tail is read: up to a carriage return or
// zero byte, leading blanks skipped, a-z raised to capitals, trailing blanks kept.
#pragma once

#include "machine/machine_services.h"
#include "machine/text.h"

namespace minutemark {

constexpr CommandText CommandWordOf(TextView tail) {
  CommandText word;
  std::size_t i = 0;
  while (i < tail.size() && tail[i] == ' ') ++i;
  for (; i < tail.size() && tail[i] != '\r' && tail[i] != '\0'; ++i) {
    const char c = tail[i];
    word.Append(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return word;
}

}  // namespace minutemark
