// Speed of the format facility: write and read ring-width lines.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "series/fmt.h"

int main() {
  using clock = std::chrono::steady_clock;
  // Each record is an eight-character ident, a four-wide year and ten six-wide integers; the read
  // loop below parses the same layout back.
  const tovrin::Format line("(a8,i4,10i6)");
  const tovrin::Format vals("(10f9.4)");
  const int records = 200000;
  std::vector<int32_t> w(10);
  std::vector<float> v(10);
  for (int k = 0; k < 10; ++k) w[k] = 100 + 37 * k, v[k] = 0.5f + 0.123f * k;
  std::string out;
  // Room is reserved up front so that the timed loop does not include the string growing and
  // copying itself.
  out.reserve(std::size_t(records) * 140);
  auto t0 = clock::now();
  for (int r = 0; r < records; ++r) {
    // The year cycles through 1900 to 1999, so every record stays four digits wide.
    line.append(out, std::vector<tovrin::Out>{"ABC01", 1900 + r % 100, std::span<const int32_t>(w)});
  }
  auto t1 = clock::now();
  std::string out2;
  for (int r = 0; r < records; ++r) vals.append(out2, std::vector<tovrin::Out>{std::span<const float>(v)});
  auto t2 = clock::now();
  // Only the first loop's text is read back; out2 is written for its timing alone.
  tovrin::StringLines src(out);
  tovrin::Field<8> id;
  int32_t year;
  std::vector<int32_t> back(10);
  int n = 0;
  while (line.read(src, {id, year, std::span<int32_t>(back)}) == tovrin::ReadOutcome::done) ++n;
  auto t3 = clock::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf("write %d lines (a8,i4,10i6): %.1f ms\n", records, ms(t0, t1));
  std::printf("write %d lines (10f9.4):     %.1f ms\n", records, ms(t1, t2));
  std::printf("read  %d lines (a8,i4,10i6): %.1f ms\n", n, ms(t2, t3));
}
