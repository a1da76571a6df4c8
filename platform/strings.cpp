// The platform's string calls on UTF-16 text.
#include "platform.h"

int lstrlenW(LPCWSTR s) {
  if (s == nullptr) return 0;
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Copies at most iMaxLength - 1 characters and always terminates the copy.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int iMaxLength) {
  if (dst == nullptr || iMaxLength <= 0) return dst;
  int i = 0;
  if (src != nullptr) {
    for (; i < iMaxLength - 1 && src[i] != 0; ++i) dst[i] = src[i];
  }
  dst[i] = 0;
  return dst;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  if (a == nullptr) a = u"";
  if (b == nullptr) b = u"";
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a < *b ? -1 : *a > *b ? 1 : 0;
}
