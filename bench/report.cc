/*
 * Prints a Report in three forms: an aligned table, one line of key=value pairs, and a CSV of
 * single edges. The table is built from Row, with helpers that turn figures into text first so
 * that "-" can stand for a missing value; the key=value line comes from Fields, called once per
 * run. None of the printers looks at RunFigures::ok, and a failed run would print as zeros, so
 * callers have to check it beforehand.
 */
#include "bench/report.h"

namespace minutemark::bench {
namespace {

// Program over baseline; "-" where the baseline is 0 or absent.
std::string Ratio(const Report& r, double program, double baseline) {
  // Also keeps the division below from dividing by zero.
  if (!r.has_baseline || baseline == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", program / baseline);
  return text;
}

std::string Millis(const LengthRange& range) {
  // With no pulses, min and max are merely their initial 0, which would read as a measured length.
  if (range.count == 0) return "-";
  char text[48];
  // Microseconds become milliseconds with nothing lost: 100,070 prints as 100.070.
  std::snprintf(text, sizeof text, "%.3f..%.3f", static_cast<double>(range.min) / 1000,
                static_cast<double>(range.max) / 1000);
  return text;
}

// The widths only pad. A longer text is printed whole and pushes the later columns to the right.
void Row(std::FILE* out, const char* name, const std::string& program, const std::string& baseline,
         const std::string& ratio) {
  std::fprintf(out, "  %-34s %16s %16s %10s\n", name, program.c_str(), baseline.c_str(),
               ratio.c_str());
}

// `format` must consume exactly one double, which is why callers cast integers. The result is cut
// at 31 characters.
std::string Number(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// `member` picks which of the three spreads to print, and the lambda's `field` picks the
// statistic, so one body serves all nine rows. Without a baseline `b` holds zeros, which are read
// but shown as "-".
void SpreadRows(std::FILE* out, const Report& r, const char* what, Spread EdgeFigures::*member) {
  const Spread& p = r.program.edges.*member;
  const Spread& b = r.baseline.edges.*member;
  const auto row = [&](const char* stat, std::int64_t Spread::*field) {
    const std::string name = std::string(what) + " " + stat + " (us)";
    const double pv = static_cast<double>(p.*field);
    const double bv = static_cast<double>(b.*field);
    Row(out, name.c_str(), Number(pv, "%.0f"), r.has_baseline ? Number(bv, "%.0f") : "-",
        Ratio(r, pv, bv));
  };
  row("median", &Spread::median);
  row("p99", &Spread::p99);
  row("max", &Spread::max);
}

// The numbered arguments let `prefix` be given once and repeated in front of each key. A format
// cannot mix numbered and plain conversions, so a new field needs its own number, matching its
// place in the argument list. The leading space joins the fields to what is already on the line.
void Fields(std::FILE* out, const char* prefix, const RunFigures& f) {
  const EdgeFigures& e = f.edges;
  std::fprintf(out,
               " %1$s.pulses=%2$zu %1$s.edge_median_us=%3$lld %1$s.edge_p99_us=%4$lld"
               " %1$s.edge_max_us=%5$lld %1$s.start_p99_us=%6$lld %1$s.start_max_us=%7$lld"
               " %1$s.end_p99_us=%8$lld %1$s.end_max_us=%9$lld",
               prefix, e.pulses, static_cast<long long>(e.edges.median),
               static_cast<long long>(e.edges.p99), static_cast<long long>(e.edges.max),
               static_cast<long long>(e.starts.p99), static_cast<long long>(e.starts.max),
               static_cast<long long>(e.ends.p99), static_cast<long long>(e.ends.max));
  // A length of 0 here can mean that the run had no such pulse; unlike the table, this line has no
  // "-".
  std::fprintf(out,
               " %1$s.zero_min_us=%2$lld %1$s.zero_max_us=%3$lld %1$s.one_min_us=%4$lld"
               " %1$s.one_max_us=%5$lld %1$s.cpu_percent=%6$.4f"
               " %1$s.max_rss_kib=%7$ld %1$s.wall_s=%8$.3f %1$s.clock_apart_us=%9$lld",
               prefix, static_cast<long long>(e.zeros.min), static_cast<long long>(e.zeros.max),
               static_cast<long long>(e.ones.min), static_cast<long long>(e.ones.max),
               f.cpu_percent, f.max_rss_kib, f.wall_seconds, static_cast<long long>(e.clock_apart));
}

}  // namespace

void PrintTable(std::FILE* out, const Report& r) {
  std::fprintf(out, "minutemark_bench: %s, %d s a run, realtime %s\n", r.label.c_str(), r.seconds,
               r.realtime ? "on" : "off");
  // Without a baseline the headings are blank, while rows below still show "-" in that column.
  Row(out, "", "program", r.has_baseline ? "baseline" : "", r.has_baseline ? "ratio" : "");
  const RunFigures& p = r.program;
  const RunFigures& b = r.baseline;
  const auto count = [](std::size_t n) { return std::to_string(n); };
  Row(out, "pulses", count(p.edges.pulses), r.has_baseline ? count(b.edges.pulses) : "-", "");
  SpreadRows(out, r, "edge error", &EdgeFigures::edges);
  SpreadRows(out, r, "  second marks", &EdgeFigures::starts);
  SpreadRows(out, r, "  pulse ends", &EdgeFigures::ends);
  Row(out, "0 pulse length min..max (ms)", Millis(p.edges.zeros),
      r.has_baseline ? Millis(b.edges.zeros) : "-", "");
  Row(out, "1 pulse length min..max (ms)", Millis(p.edges.ones),
      r.has_baseline ? Millis(b.edges.ones) : "-", "");
  Row(out, "CPU (% of one core)", Number(p.cpu_percent, "%.3f"),
      r.has_baseline ? Number(b.cpu_percent, "%.3f") : "-", Ratio(r, p.cpu_percent, b.cpu_percent));
  Row(out, "peak resident memory (KiB)", Number(static_cast<double>(p.max_rss_kib), "%.0f"),
      r.has_baseline ? Number(static_cast<double>(b.max_rss_kib), "%.0f") : "-",
      Ratio(r, static_cast<double>(p.max_rss_kib), static_cast<double>(b.max_rss_kib)));
}

// The label goes in unquoted, so one with spaces would break up the key=value pairs for a script
// that splits on them.
void PrintMachineLine(std::FILE* out, const Report& r) {
  std::fprintf(out, "minutemark_bench label=%s seconds=%d realtime=%d", r.label.c_str(), r.seconds,
               r.realtime ? 1 : 0);
  Fields(out, "program", r.program);
  if (r.has_baseline) {
    Fields(out, "baseline", r.baseline);
    // Gives 0 where the table has "-", so that the value stays a number for scripts.
    const auto ratio = [&](double p, double b) { return b == 0 ? 0.0 : p / b; };
    std::fprintf(out, " ratio.cpu=%.6f ratio.edge_p99=%.4f ratio.edge_max=%.4f ratio.rss=%.4f",
                 ratio(r.program.cpu_percent, r.baseline.cpu_percent),
                 ratio(static_cast<double>(r.program.edges.edges.p99),
                       static_cast<double>(r.baseline.edges.edges.p99)),
                 ratio(static_cast<double>(r.program.edges.edges.max),
                       static_cast<double>(r.baseline.edges.edges.max)),
                 ratio(static_cast<double>(r.program.max_rss_kib),
                       static_cast<double>(r.baseline.max_rss_kib)));
  }
  std::fputc('\n', out);
}

// Derives the edges again from the stored writes with the same EdgesOf that MeasureEdges uses, so
// the errors agree with the table's. The error is signed, and a pulse that ended early shows a
// negative one.
void PrintEdges(std::FILE* out, const Report& r) {
  std::fputs("run,edge,bit,write_us,tick_us,error_us\n", out);
  const auto print = [out](const char* run, const RunFigures& f) {
    for (const Edge& e : EdgesOf(f.writes)) {
      // A start written at 12,500,180 for a 1 gives "program,start,1,12500180,12500000,180".
      std::fprintf(out, "%s,%s,%d,%lld,%lld,%lld\n", run, e.start ? "start" : "end", e.one ? 1 : 0,
                   static_cast<long long>(e.at), static_cast<long long>(e.tick),
                   static_cast<long long>(e.at - e.tick));
    }
  };
  print("program", r.program);
  if (r.has_baseline) print("baseline", r.baseline);
}

}  // namespace minutemark::bench
