// A word on the command line that looks like a port's name but chooses none
// of the ports it names (LPT4, LTP2, "LPT2 x"): the port at 378h, as any
// other word does, said once so that a slip of the keyboard is seen.
#pragma once

#include <string>

namespace minutemark {

// "" when the words choose their port as written (LPT2, LPT3, LPT1 or no
// word) or look like no port; else the line to say.
std::string PortWordNote(const std::string& command_tail);

}  // namespace minutemark
