// Copies a Tucson ring-width file with gaps cut into every third series: its
// rings 41-45 (a short gap) and 101-125 (a gap long enough to be bridged by
// a line) become -999. With crn_run on the copy this times gap filling.
//   capacity_gaps [in] [out]   (defaults capacity.rwl, capacity_gaps.rwl)
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

int main(int argc, char** argv) {
  const std::string in_name = argc > 1 ? argv[1] : "capacity.rwl";
  const std::string out_name = argc > 2 ? argv[2] : "capacity_gaps.rwl";
  std::ifstream in(in_name, std::ios::binary);
  std::ofstream out(out_name, std::ios::binary);
  if (!in || !out) {
    std::fprintf(stderr, "cannot read %s or write %s\n", in_name.c_str(), out_name.c_str());
    return 1;
  }
  std::map<std::string, int> number, rings;  // series number and rings seen, by ident
  int cut = 0;
  for (std::string l; std::getline(in, l);) {
    const bool cr = !l.empty() && l.back() == '\r';
    if (cr) l.pop_back();
    const std::string year = l.size() >= 12 ? l.substr(8, 4) : "";
    if (year.find_first_of("0123456789") != std::string::npos &&
        year.find_first_not_of(" -0123456789") == std::string::npos) {
      const std::string id = l.substr(0, 8);
      if (!number.count(id)) number[id] = int(number.size());
      for (std::size_t f = 12; f + 6 <= l.size(); f += 6) {
        const std::string v = l.substr(f, 6);
        if (v == "   999" || v == " -9999") break;
        const int ring = ++rings[id];
        if (number[id] % 3 == 0 && ((ring >= 41 && ring <= 45) || (ring >= 101 && ring <= 125))) {
          l.replace(f, 6, "  -999");
          ++cut;
        }
      }
    }
    out << l << (cr ? "\r\n" : "\n");
  }
  std::printf("%s: %zu series, %d rings cut in every third\n", out_name.c_str(), number.size(), cut);
  return 0;
}
