// Throws through frames of its own and through a libc call back into its own
// code, and catches each: exits 0 only if every throw was caught where it should.
// The programs are started without registering their unwind tables, so the
// unwinder must find them through the table the linker writes; a program linked
// without it would end at the first throw.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

[[gnu::noinline]] void Deep(int depth) {
  if (depth == 0) throw std::runtime_error("deep");
  Deep(depth - 1);
  std::puts("not reached");
}

int ThrowOnThree(const void* a, const void* b) {
  int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  if (x == 3 || y == 3) throw 3;
  return x - y;
}

}  // namespace

int main() {
  int caught = 0;
  try {
    Deep(8);
  } catch (const std::exception& e) {
    if (std::string(e.what()) == "deep") ++caught;
  }
  try {
    int v[] = {5, 3, 1};
    std::qsort(v, 3, sizeof v[0], ThrowOnThree);
  } catch (int n) {
    if (n == 3) ++caught;
  }
  try {
    std::string s;
    s.at(1);
  } catch (const std::out_of_range&) {
    ++caught;
  }
  if (caught != 3) std::fprintf(stderr, "caught %d of 3 throws\n", caught);
  return caught == 3 ? 0 : 1;
}
