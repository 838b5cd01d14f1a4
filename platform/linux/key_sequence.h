// Terminal input bytes as PC keys. A terminal sends Escape as the byte 27,
// and arrow and function keys as sequences that begin with it (CSI "ESC [",
// SS3 "ESC O"); those are keys without a character code, which a PC reports
// as a zero byte and a scan code, so they never read as Escape.
#pragma once

#include <cstddef>
#include <span>

#include "machine/machine_services.h"

namespace minutemark {

struct ParsedKey {
  enum class Status {
    kNone,        // no bytes
    kKey,         // `key` from the first `consumed` bytes
    kIncomplete,  // the bytes may be the start of a sequence: wait for more
  };
  Status status = Status::kNone;
  std::size_t consumed = 0;
  KeyText key;
};

// The first key in `bytes`. With `more_may_follow` false (the terminal has
// been quiet long enough) a held prefix is decided: a lone 27 is Escape,
// a cut sequence an unknown key.
ParsedKey ParseKey(std::span<const unsigned char> bytes, bool more_may_follow);

}  // namespace minutemark
