#include <cstdio>

int main() {
  std::puts("tovrin");
  return 0;
}
