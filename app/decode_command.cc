/*
 * Turns the arguments of the decode subcommand into options, loads the recording as a track of
 * levels, decodes it and prints the result as text. Parse hands a problem back as a string and
 * ReadRecording throws UnreadableRecording; RunDecodeCommand turns either into one line on `err`
 * and kDecodeUnusable before anything is written to `out`. Once a track is loaded, the status
 * depends only on how many minutes were found and how many of them decoded.
 */
#include "app/decode_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "decode/decoder.h"
#include "decode/vcd_reader.h"
#include "decode/wav_reader.h"

namespace minutemark {
namespace {

using namespace decode;

struct DecodeOptions {
  std::string file;
  std::string wire = "pulse";
  // Kept apart from `wire`, whose default would otherwise hide whether the user named a wire; a
  // WAV is refused only when one was named.
  bool wire_given = false;
  // Null unless --code names a reader; Decode gets it as it is, and the header line words its
  // claim by it.
  const CodeReader* code = nullptr;
  bool seconds = false;
  bool help = false;
};

// The options, or the reason they are wrong.
std::string Parse(const std::vector<std::string>& args, DecodeOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the text after the first '=', or else the next argument, stepping `i` past it so that
    // the loop doesn't read it again as an option or file. "--wire=a=b" yields "a=b".
    auto value = [&](std::string& into) -> std::string {
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        into = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        into = args[++i];
      } else {
        return a + " needs a value";
      }
      return "";
    };
    const std::string name = a.substr(0, a.find('='));
    if (name == "-h" || name == "--help") {
      o.help = true;
    } else if (name == "--seconds") {
      o.seconds = true;
    } else if (name == "--wire") {
      if (std::string e = value(o.wire); !e.empty()) return e;
      o.wire_given = true;
    } else if (name == "--code") {
      std::string code;
      if (std::string e = value(code); !e.empty()) return e;
      o.code = ReaderNamed(code);
      if (!o.code) return "unknown code '" + code + "' (dcf77, msf, wwvb, jjy)";
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short for this branch and is taken as a file name.
      return "unknown option '" + a + "'";
    } else if (!o.file.empty()) {
      return "one file at a time ('" + o.file + "', then '" + a + "')";
    } else {
      o.file = a;
    }
  }
  // Help needs no file, but a bad option seen anywhere in the arguments still wins over --help,
  // since the loop returns at once.
  if (!o.help && o.file.empty()) return "no file to decode";
  return "";
}

LevelTrack ReadRecording(const DecodeOptions& o) {
  // Read more than once (its kind, then a carrier's samples twice), so a
  // file and not a pipe.
  struct stat st {};
  if (::stat(o.file.c_str(), &st) != 0) throw UnreadableRecording(std::strerror(errno));
  // Tested before the open, because opening a FIFO for reading would wait for a writer.
  if (!S_ISREG(st.st_mode))
    throw UnreadableRecording("not a regular file (save the recording first)");
  std::ifstream in(o.file, std::ios::binary);
  if (!in) throw UnreadableRecording(std::strerror(errno));
  // Zero-filled, so a file shorter than four bytes compares unequal to "RIFF" and goes to the VCD
  // reader.
  char head[4] = {};
  in.read(head, 4);
  // A short read leaves the fail bit set, and seekg would then do nothing; clearing first lets the
  // chosen reader start at byte 0.
  in.clear();
  in.seekg(0);
  if (std::memcmp(head, "RIFF", 4) == 0) {
    if (o.wire_given) throw UnreadableRecording("--wire is for VCD traces, and this is a WAV");
    return ReadWav(in);
  }
  return ReadVcd(in, o.wire);
}

}  // namespace

std::string DecodeHelpText() {
  return "Usage: minutemark decode [OPTION]... FILE\n"
         "Reads back the minutes of a recording of a time code (DCF77, MSF, WWVB, JJY) and\n"
         "prints one line per minute: the time it names (ISO 8601; WWVB's in UTC, with Z),\n"
         "the code, where the minute begins in the file (at=SECONDS), each field, and ok or\n"
         "BAD: with what is wrong (a parity, a missing mark, a second without a symbol of\n"
         "the code, a second of the wrong length). Lines starting with # say what was read.\n"
         "\n"
         "FILE is a VCD trace (the program's --trace, or a logic analyser's capture) or a\n"
         "WAV: a carrier at 77.5, 60 or 40 kHz, the square waves the program plays at\n"
         "48 kHz for them, or a receiver's demodulated output line, either way up. The\n"
         "envelope's threshold follows the signal, so a fading carrier still decodes.\n"
         "WWVB and DCF77 minutes get phase= (each second's phase symbol, ? where it could\n"
         "not be read) from a trace's phase wire or a WAV's carrier keyed in its phase,\n"
         "checked against the frame's fixed bits (WWVB) or the amplitude bits (DCF77).\n"
         "\n"
         "  --code CODE   read this code (dcf77, msf, wwvb, jjy) instead of finding it by\n"
         "                its marks\n"
         "  --wire NAME   the VCD wire to read (default pulse, 1 while the carrier is\n"
         "                reduced; any other wire is tried either way up)\n"
         "  --seconds     one line per second instead: where it begins, its symbol, its\n"
         "                length and its reductions in ms\n"
         "  -h, --help    print this help and exit\n"
         "\n"
         "Exit status: 0 when every minute decoded; 1 when some did not, or none was\n"
         "found; 2 for a bad option or a file that cannot be read.\n";
}

int RunDecodeCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  DecodeOptions o;
  if (const std::string problem = Parse(args, o); !problem.empty()) {
    std::fprintf(err, "minutemark decode: %s (try minutemark decode --help)\n", problem.c_str());
    return kDecodeUnusable;
  }
  if (o.help) {
    std::fputs(DecodeHelpText().c_str(), out);
    return kDecodedAll;
  }
  LevelTrack track;
  try {
    track = ReadRecording(o);
  } catch (const UnreadableRecording& e) {
    std::fprintf(err, "minutemark decode: %s: %s\n", o.file.c_str(), e.what());
    return kDecodeUnusable;
  }
  const Decoding d = Decode(track, o.code);
  std::fprintf(out, "# %s: %s\n", o.file.c_str(), track.description.c_str());
  // Where the recording does not say which level is the reduced carrier,
  // the one that read best is named.
  std::string way;
  if (!track.polarity_known) {
    // The kind of recording is told by how its description begins, so this wording depends on that
    // text. An inverted trace gives ", the wire at 0 while the carrier is reduced", an inverted
    // WAV "the line high".
    const bool wav = track.description.compare(0, 3, "WAV") == 0;
    way = std::string(", the ") + (wav ? "line " : "wire ") +
          (d.inverted ? (wav ? "high" : "at 0") : (wav ? "low" : "at 1")) +
          " while the carrier is reduced";
  }
  std::fprintf(out, "# code %s, %s%s\n", d.reader->label,
               o.code ? "as --code says" : "found by its marks", way.c_str());
  if (!d.phase_note.empty()) std::fprintf(out, "# %s\n", d.phase_note.c_str());
  if (o.seconds) {
    // `symbols` runs parallel to `seconds` and is read by the same index, so it must be at least
    // as long.
    for (std::size_t i = 0; i < d.seconds.size(); ++i) {
      const GridSecond& s = d.seconds[i];
      std::fprintf(out, "%.3f %c %d %s\n", static_cast<double>(s.start_micros) / 1e6, d.symbols[i],
                   s.length_ms, ReductionText(s).c_str());
    }
  } else {
    for (const DecodedMinute& m : d.minutes) {
      std::fprintf(out, "%s\n", MinuteLine(*d.reader, m).c_str());
    }
  }
  std::fprintf(out, "# %zu minute(s), %d decoded\n", d.minutes.size(), d.ok_minutes);
  // With no minutes the counts would agree at 0 and 0, hence the separate test for an empty list.
  // Three minutes with two decoded give kDecodedNotAll.
  const bool all = !d.minutes.empty() && d.ok_minutes == static_cast<int>(d.minutes.size());
  return all ? kDecodedAll : kDecodedNotAll;
}

}  // namespace minutemark
