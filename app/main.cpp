#include <cstdio>

int main() {
  std::puts("vesk-player");
  return 0;
}
