// The entries of a directory that are a name and a number, as the kernel
// names its devices (ttyUSB1, parport0), read through the seam.
#pragma once

#include <string>
#include <vector>

#include "platform/linux/system/system_calls.h"

namespace minutemark {

struct NumberedEntry {
  std::string name;  // e.g. ttyUSB1
  long number;       // 1
};

struct NumberedListing {
  std::vector<NumberedEntry> entries;  // in the order of their numbers
  int error = 0;                       // errno of opening the directory; ENOENT when missing
};

// The entries of `directory` named `prefix` and 1 to 6 decimal digits.
NumberedListing ListNumbered(const std::string& directory, const std::string& prefix,
                             SystemCalls& calls = RealSystemCalls());

}  // namespace minutemark
