/*
 * Reads lines of an 8-digit hex float bit pattern plus expected text, writes each float through
 * six fields, and counts mismatches.
 */
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <iostream>
#include <string>
#include "series/fmt.h"
int main() {
  tovrin::Format f("(f9.4,f8.3,f6.2,f4.2,f5.0,e12.4)");
  std::string line; int bad = 0, n = 0;
  while (std::getline(std::cin, line)) {
    // The expected text starts at column 9, after one separator.
    uint32_t bits = std::stoul(line.substr(0, 8), nullptr, 16);
    float v; std::memcpy(&v, &bits, 4);
    std::string got = f.write({v, v, v, v, v, v});
    // Drops the record's last character, which the expected text lacks.
    got.pop_back();
    if (got != line.substr(9)) { if (bad++ < 10) std::printf("[%s] vs [%s]\n", got.c_str(), line.substr(9).c_str()); }
    ++n;
  }
  std::printf("%d lines, %d differ\n", n, bad);
}
