// A host tool for the end-to-end tests of the DOS program.
//
//   dos_frame_tool frame HH:MM:SS MM-DD-YYYY
//     prints the 59 digits of the frame that the encoder builds for that
//     clock reading, as every build of the program shows it on row 3;
//   dos_frame_tool trace FILE ZERO_MIN ZERO_MAX ONE_MIN ONE_MAX
//     reads a qemu trace of parallel port writes (parallel_ioport_write,
//     host timestamps), checks the first whole minute that the program sent
//     (59 pulses of 0 then 3 a second apart, then the gap of second 59, the
//     pulse widths of 0 and 1 bits within the bounds, in ms) and prints the
//     widths, the frame and what it decodes to. Exit status 1 on a failed check.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "encoder/frame_encoder.h"
#include "tests/support/frame_decode.h"
#include "machine/local_time.h"
#include "tests/support/simulated_machine.h"

namespace {

using minutemark::MinuteFrame;

int PrintFrame(const std::string& time, const std::string& date) {
  int h, mi, s, mo, d, y;
  if (std::sscanf(time.c_str(), "%d:%d:%d", &h, &mi, &s) != 3 ||
      std::sscanf(date.c_str(), "%d-%d-%d", &mo, &d, &y) != 3) {
    std::cerr << "frame: expected HH:MM:SS MM-DD-YYYY\n";
    return 2;
  }
  minutemark::SimulatedMachine machine({y, mo, d, h, mi, s, 0});
  minutemark::FrameEncoder encoder(machine, minutemark::FrameKind::kPlain);
  encoder.InitMonthOffsets();
  encoder.EncodeNextMinute();
  std::cout << std::string(encoder.bit_string().view().data(), 59) << "\n";
  return 0;
}

struct Write {
  double seconds;  // host time
  int value;
};

// Writes to the data register (offset 0 of the port) from the program's
// first write of 0 on; the BIOS probes the port with other values at boot.
std::vector<Write> ReadTrace(const std::string& path) {
  std::ifstream in(path);
  const std::regex line(R"(@(\d+\.\d+):parallel_ioport_write .*addr 0x00 val 0x([0-9a-f]+))");
  std::vector<Write> writes;
  std::string text;
  std::smatch m;
  while (std::getline(in, text)) {
    if (!std::regex_search(text, m, line)) continue;
    const int value = std::stoi(m[2].str(), nullptr, 16);
    if (writes.empty() && value != 0) continue;
    writes.push_back({std::stod(m[1].str()), value});
  }
  return writes;
}

struct Pulse {
  double start;  // s
  double width;  // ms
};

bool Fail(const std::string& why) {
  std::cout << "FAIL: " << why << "\n";
  return false;
}

bool CheckTrace(const std::string& path, double zero_min, double zero_max, double one_min,
                double one_max) {
  const std::vector<Write> writes = ReadTrace(path);
  std::vector<Pulse> pulses;
  for (std::size_t i = 0; i + 1 < writes.size(); i += 2) {
    if (writes[i].value != 0 || writes[i + 1].value != 3) {
      return Fail("write " + std::to_string(i) + ": expected 0 then 3, got " +
                  std::to_string(writes[i].value) + " then " + std::to_string(writes[i + 1].value));
    }
    pulses.push_back({writes[i].seconds, (writes[i + 1].seconds - writes[i].seconds) * 1000});
  }
  std::cout << "port writes: " << writes.size() << ", pulses: " << pulses.size() << "\n";
  // The program starts sending at second 00: pulses 0..58 are one minute,
  // pulse 59 the next minute's first, after the pulse-less second 59.
  if (pulses.size() < 60) return Fail("fewer than 60 pulses: no whole minute");
  for (int i = 1; i < 59; ++i) {
    const double gap = pulses[i].start - pulses[i - 1].start;
    if (gap < 0.9 || gap > 1.1) {
      return Fail("pulse " + std::to_string(i) + " starts " + std::to_string(gap) +
                  " s after the one before");
    }
  }
  const double mark = pulses[59].start - pulses[58].start;
  std::cout << "second 58 to the next minute's second 00: " << mark << " s\n";
  if (mark < 1.9 || mark > 2.1) return Fail("no minute mark after the 59th pulse");

  MinuteFrame frame{};
  double min[2] = {1e9, 1e9}, max[2] = {0, 0}, sum[2] = {0, 0};
  int count[2] = {0, 0};
  for (int i = 0; i < 59; ++i) {
    const int bit = pulses[i].width >= 150 ? 1 : 0;
    frame[i] = static_cast<std::int16_t>(bit);
    min[bit] = std::min(min[bit], pulses[i].width);
    max[bit] = std::max(max[bit], pulses[i].width);
    sum[bit] += pulses[i].width;
    ++count[bit];
  }
  bool ok = true;
  const double bounds[2][2] = {{zero_min, zero_max}, {one_min, one_max}};
  for (int bit = 0; bit < 2; ++bit) {
    if (count[bit] == 0) continue;
    std::printf("bit %d: %d pulses, width %.1f..%.1f ms, mean %.1f ms (allowed %.0f..%.0f)\n", bit,
                count[bit], min[bit], max[bit], sum[bit] / count[bit], bounds[bit][0],
                bounds[bit][1]);
    if (min[bit] < bounds[bit][0] || max[bit] > bounds[bit][1]) {
      ok = Fail("bit " + std::to_string(bit) + " widths out of bounds");
    }
  }
  const auto d = minutemark::Decode(frame);
  std::printf("decoded: %02d:%02d, weekday %d, %02d.%02d.%02d, parities %s\n", d.hour, d.minute,
              d.weekday, d.day, d.month, d.year, d.parities_ok ? "ok" : "WRONG");
  std::cout << "frame " << minutemark::Digits(frame) << "\n";
  return ok && d.parities_ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "frame") return PrintFrame(args[1], args[2]);
  if (args.size() == 6 && args[0] == "trace") {
    return CheckTrace(args[1], std::atof(args[2].c_str()), std::atof(args[3].c_str()),
                      std::atof(args[4].c_str()), std::atof(args[5].c_str()))
               ? 0
               : 1;
  }
  std::cerr << "usage: dos_frame_tool frame HH:MM:SS MM-DD-YYYY\n"
               "       dos_frame_tool trace FILE ZERO_MIN ZERO_MAX ONE_MIN ONE_MAX\n";
  return 2;
}
