/*
 * Draws minutes of a time signal as one SVG picture, a row for each. MinutePlotSvg writes the
 * frame, title and legend and has Minute append each row to the same string. Minute puts both the
 * built and the sent shape through ReadShape, which turns carrier reductions into symbols and
 * those into a reading. The title, symbols and field boxes come from the built reading, the solid
 * level line from the sent shape and the verdict from what the sent reading gives.
 */
#include "plot/minute_plot.h"

#include <time.h>

#include <cstdio>
#include <ctime>
#include <span>

#include "decode/decoder.h"

namespace minutemark {
namespace {

using decode::CodeReader;
using decode::FieldPlace;

constexpr int kLeft = 78;         // px before second 0: the level names
constexpr int kSecondWidth = 30;  // px
constexpr int kTop = 34;          // px above the first minute: the picture's title
// Must stay above the offsets Minute uses within a row, the lowest being the verdict's baseline at
// 172.
constexpr int kRowHeight = 190;   // px a minute
constexpr int kLegendHeight = 56;
// SVG's y grows downwards, so full carrier, with the smallest number, is the highest line.
constexpr int kFullY = 38, kReducedY = 78, kOffY = 92;  // levels, from the row's top

// Where a 61-second minute puts its extra second: the places from there on
// move one second later.
int LeapPlace(const CodeReader& reader) {
  const std::string name = reader.name;
  if (name == "msf") return 17;
  if (name == "wwvb") return 60;
  return 59;  // DCF77 and JJY: a 0 in 59, the mark in 60
}

// Makes text fit for XML content and quoted attributes. It works byte by byte, which leaves UTF-8
// sequences whole, as their bytes are all above 0x7F.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// The values go through C varargs: strings must be passed as char pointers and each type must
// match its conversion. The result holds at most 511 bytes.
std::string Format(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The level of `second` at each of its changes, as x, y points.
std::string LevelPath(const SecondShape& second, int x0, int y0) {
  // A second's 1000 ms span kSecondWidth: with x0 = 78, 200 ms lies at 78 + 200 * 30 / 1000 =
  // 84.0.
  auto x = [&](int ms) { return x0 + ms * kSecondWidth / 1000.0; };
  const int low = y0 + (second.carrier_off ? kOffY : kReducedY);
  const int high = y0 + kFullY;
  std::string path = Format("M%.1f %d", x(0), high);
  for (int i = 0; i < second.count; ++i) {
    const ReducedInterval& r = second.reduced[i];
    // Four points for each interval: along the top to its start, down, along the bottom to its
    // end, and up again. A second without intervals is one flat line at full level.
    path += Format(" L%.1f %d L%.1f %d L%.1f %d L%.1f %d", x(r.start_ms), high, x(r.start_ms), low,
                   x(r.end_ms), low, x(r.end_ms), high);
  }
  return path + Format(" L%.1f %d", x(1000), high);
}

// Gives the first field of that name, or "" when the reading has none; Minute then labels the box
// with the name alone.
std::string FieldValue(const decode::MinuteRead& read, const std::string& name) {
  for (const decode::NamedField& f : read.fields) {
    if (f.name == name) return f.value;
  }
  return "";
}

// Whether two seconds send the same: their symbols may differ, as the
// screen keeps the built one.
bool SameSignal(const SecondShape& a, const SecondShape& b) {
  // carrier_off matters only where there is a reduction; without one the level never drops,
  // whatever the flag says.
  if (a.count != b.count || (a.count > 0 && a.carrier_off != b.carrier_off)) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!(a.reduced[i] == b.reduced[i])) return false;
  }
  return true;
}

// The local time the program's clock reads at `micros`, to the second (the
// clock's seconds turn at the half second, as the program rounds them).
std::string LocalTimeOf(std::int64_t micros) {
  // Rounds down for times before 1970 too, where division alone would round towards zero: -500'000
  // gives 0 - 1 = -1, while -1'000'000 has no remainder and stays -1.
  const time_t seconds = static_cast<time_t>(micros / 1'000'000 - (micros % 1'000'000 < 0));
  struct tm tm {};
  localtime_r(&seconds, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Callers pass the row's index from 0, which alone sets its height in the picture. The built and
// sent shapes are compared second by second under one index, so the built one must be at least as
// long as the sent one.
void Minute(std::string& svg, const PlottedMinute& m, int index, const CodeReader& reader) {
  const int y0 = kTop + index * kRowHeight;
  ShapeReading built = ReadShape(m.built, reader);
  ShapeReading sent = ReadShape(m.sent, reader);
  // A minute that names no year (JJY's call sign) is in the year it was sent.
  const int year = std::stoi(LocalTimeOf(m.start_micros + 500'000).substr(0, 4));
  for (ShapeReading* r : {&built, &sent}) {
    if (r->read.year < 0 && r->read.time_known) decode::SetYear(r->read, year);
  }
  // Minutes are numbered from 1 in the attribute, seconds below from 0.
  svg += Format("<g class=\"minute\" data-minute=\"%d\">\n", index + 1);
  std::string title = reader.label + std::string(" ") + decode::IsoTime(built.read) +
                      (reader.names_next_minute ? " (the minute the frame names)" : "") +
                      ", sent from " + LocalTimeOf(m.start_micros + 500'000);
  if (!m.faults.empty()) title += ", impaired: " + m.faults;
  svg += Format(
      "<text class=\"title\" x=\"%d\" y=\"%d\" font-size=\"14\" font-weight=\"bold\">%s</text>\n",
      kLeft, y0 + 18, Escaped(title).c_str());
  for (auto [name, y] : {std::pair{"full", kFullY}, {"reduced", kReducedY}, {"off", kOffY}}) {
    svg += Format(
        "<text x=\"%d\" y=\"%d\" font-size=\"10\" text-anchor=\"end\" fill=\"#555\">%s</text>\n",
        kLeft - 6, y0 + y + 3, name);
  }
  for (int s = 0; s < m.sent.length; ++s) {
    const int x = kLeft + s * kSecondWidth;
    const bool impaired = !SameSignal(m.built.seconds[s], m.sent.seconds[s]);
    svg += Format("<g class=\"second%s\" data-second=\"%d\">", impaired ? " impaired" : "", s);
    // The background alternates every ten seconds, white for 0 to 9 and tinted for 10 to 19,
    // unless the second is impaired, which overrides it.
    svg += Format(
        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\" stroke=\"#ccc\" "
        "stroke-width=\"0.5\"/>",
        x, y0 + 28, kSecondWidth, kOffY - 18,
        impaired ? "#fbd5cf" : (s / 10 % 2 ? "#f4f6fa" : "#ffffff"));
    // The dashed built level goes in first, since SVG paints later elements on top and the sent
    // level should stay visible where the two coincide.
    if (impaired) {
      svg += "<path d=\"" + LevelPath(m.built.seconds[s], x, y0) +
             "\" fill=\"none\" stroke=\"#999\" stroke-width=\"1.5\" stroke-dasharray=\"3 2\"/>";
    }
    svg += "<path d=\"" + LevelPath(m.sent.seconds[s], x, y0) + "\" fill=\"none\" stroke=\"" +
           (impaired ? "#c0392b" : "#1f4e9c") + "\" stroke-width=\"2\"/>";
    svg += Format(
        "<text x=\"%d\" y=\"%d\" font-size=\"9\" text-anchor=\"middle\" fill=\"#555\">%d</text>",
        x + kSecondWidth / 2, y0 + 110, s);
    const char shown = built.symbols[static_cast<std::size_t>(s)];
    const char went = sent.symbols[static_cast<std::size_t>(s)];
    // A changed second shows both symbols only if they differ; a fault may alter the level and
    // still leave the same symbol.
    svg += Format(
        "<text class=\"symbol\" x=\"%d\" y=\"%d\" font-size=\"14\" font-family=\"monospace\" "
        "text-anchor=\"middle\" fill=\"%s\">%s</text>",
        x + kSecondWidth / 2, y0 + 126, impaired ? "#c0392b" : "#000",
        Escaped(impaired && went != shown ? std::string(1, shown) + "\u2192" + went
                                          : std::string(1, shown))
            .c_str());
    svg += "</g>\n";
  }
  // Phase: where a code sends a phase track (WWVB, DCF77), its symbols will
  // be drawn as a second track here, below the carrier's level.
  // The fields, where a minute of 60 seconds has them.
  const int leap_at = m.built.length == 61 ? LeapPlace(reader) : 99;
  const std::span<const FieldPlace> own = reader.places(built.read);
  std::vector<FieldPlace> places(own.begin(), own.end());
  // With the extra second at 17, a place from 17 to 24 becomes 18 to 25, one from 10 to 16 stays,
  // and one that spans 17 grows by a second. The copy is needed because the reader's own places
  // are read-only.
  for (FieldPlace& p : places) {
    if (p.first >= leap_at) ++p.first;
    if (p.last >= leap_at) ++p.last;
  }
  if (m.built.length == 61) places.push_back({"leap", leap_at, leap_at});
  for (const FieldPlace& p : places) {
    const int first = p.first, last = p.last;
    // A field that would run past the end of this minute is left out whole.
    if (last >= m.built.length) continue;
    const std::string value = FieldValue(built.read, p.name);
    const std::string label = value.empty() ? p.name : std::string(p.name) + " " + value;
    const int x = kLeft + first * kSecondWidth + 1;
    const int width = (last - first + 1) * kSecondWidth - 2;
    // A box for one second is only 30 - 2 = 28 px wide, so it takes the smaller type and drops the
    // value when the label exceeds 6 bytes.
    const bool one = first == last;
    svg += Format(
        "<g class=\"field\"><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"18\" rx=\"3\" "
        "fill=\"#e3efe0\" stroke=\"#7a9a70\" stroke-width=\"0.7\"/>"
        "<text x=\"%d\" y=\"%d\" font-size=\"%d\" text-anchor=\"middle\">%s</text></g>\n",
        x, y0 + 136, width, x + width / 2, y0 + 149, one ? 8 : 11,
        Escaped(one && label.size() > 6 ? std::string(p.name) : label).c_str());
  }
  std::string verdict = built.read.faults.empty() ? "reads as sent" : "";
  // Compares readings, not levels: a minute with impaired seconds still "reads as sent" if its
  // symbols are unchanged and its reading has no faults. The colour below follows the sent
  // reading's faults alone.
  if (!sent.read.faults.empty() || sent.symbols != built.symbols) {
    verdict = "a receiver reads: " + decode::IsoTime(sent.read);
    for (const std::string& f : sent.read.faults) verdict += "; " + f;
  }
  svg += Format(
      "<text class=\"verdict\" x=\"%d\" y=\"%d\" font-size=\"11\" fill=\"%s\">%s</text>\n", kLeft,
      y0 + 172, sent.read.faults.empty() ? "#2d6a2d" : "#c0392b", Escaped(verdict).c_str());
  svg += "</g>\n";
}

}  // namespace

// Works on one shape at a time, so built and sent go through the same path. Symbols are appended
// in order of the seconds, which lets Minute index them by second, and the reader gets them only
// when the minute is complete.
ShapeReading ReadShape(const MinuteShape& minute, const CodeReader& reader) {
  ShapeReading r;
  for (int s = 0; s < minute.length; ++s) {
    decode::GridSecond second{0, 1000, true, false, {}};
    const SecondShape& shape = minute.seconds[s];
    for (int i = 0; i < shape.count; ++i) {
      second.reduced.push_back({shape.reduced[i].start_ms, shape.reduced[i].end_ms});
    }
    r.symbols += reader.symbol(second);
  }
  reader.read(r.symbols, r.read);
  return r;
}

std::string MinutePlotSvg(const std::vector<PlottedMinute>& minutes, const CodeReader& reader) {
  // Takes the longest possible minute, so the width is the same whatever the minutes' lengths.
  const int width = kLeft + kMaxSecondsPerMinute * kSecondWidth + 20;
  // Two minutes give 34 + 2 * 190 + 56 = 470 px.
  const int height = kTop + static_cast<int>(minutes.size()) * kRowHeight + kLegendHeight;
  std::string svg = Format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
      "font-family=\"sans-serif\">\n<title>minutemark: %s, %zu minute(s)</title>\n"
      "<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n",
      width, height, width, height, reader.label, minutes.size());
  svg += Format(
      "<text x=\"%d\" y=\"20\" font-size=\"16\" font-weight=\"bold\">%s: the carrier "
      "second by second, each second's symbol and the fields</text>\n",
      kLeft, reader.label);
  for (std::size_t i = 0; i < minutes.size(); ++i) {
    Minute(svg, minutes[i], static_cast<int>(i), reader);
  }
  // The legend's line lies 16 px below the last row; its texts sit 4 px lower to centre on it.
  const int y = height - kLegendHeight + 16;
  svg += Format(
      "<g class=\"legend\" font-size=\"11\">"
      "<path d=\"M%d %d h24\" stroke=\"#1f4e9c\" stroke-width=\"2\"/>"
      "<text x=\"%d\" y=\"%d\">carrier as sent</text>"
      "<rect x=\"%d\" y=\"%d\" width=\"24\" height=\"12\" fill=\"#fbd5cf\"/>"
      "<path d=\"M%d %d h24\" stroke=\"#c0392b\" stroke-width=\"2\"/>"
      "<text x=\"%d\" y=\"%d\">a second a fault changed (dashed: as built; "
      "symbol built\u2192sent)</text></g>\n",
      kLeft, y, kLeft + 30, y + 4, kLeft + 160, y - 6, kLeft + 160, y, kLeft + 190, y + 4);
  return svg + "</svg>\n";
}

}  // namespace minutemark
