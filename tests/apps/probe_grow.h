// The probe's `grow PAGE`: makes everything a program can hold on the device until
// the device refuses more, says what it made, and holds it (probe_grow.cpp).
#ifndef TAVRO_TESTS_PROBE_GROW_H
#define TAVRO_TESTS_PROBE_GROW_H

#include <string>

[[noreturn]] int Grow(const std::string& page);

#endif
