// What this machine offers for each kind of output, for --list-outputs: the
// parallel ports, serial ports, GPIO chips and sound cards that are there,
// each with the options that use it and, when this user may not open it,
// what to do.
#pragma once

#include <string>
#include <vector>

#include "platform/linux/ports/device_survey.h"

namespace minutemark {

struct OfferedOutput {
  std::string kind;     // parport, serial, gpio, audio
  std::string what;     // "/dev/parport0 at 378h"; "none" when the kind has nothing here
  std::string options;  // what uses it, e.g. "--output parport LPT2"; empty when nothing can
  std::string problem;  // why it cannot be used as it is, e.g. "no access: join group lp"
};

// Where the listing looks: <root>/proc, <root>/sys and <root>/dev; "" is this
// machine, a directory a fake one. The survey answers the rest.
struct ListingPlace {
  std::string root;
  DeviceSurvey& survey;
};

// One kind each; a kind with nothing gives one entry whose `what` is "none".
std::vector<OfferedOutput> ListParports(const ListingPlace& place);
std::vector<OfferedOutput> ListSerialPorts(const ListingPlace& place);
std::vector<OfferedOutput> ListGpioChips(const ListingPlace& place);
std::vector<OfferedOutput> ListSoundCards(const ListingPlace& place);

// The entries, one line each, in columns.
std::string OutputListing(const std::vector<OfferedOutput>& all);

}  // namespace minutemark
