// The floor for starting a program: it does nothing, but it is built like the
// suite's programs (the same compiler and flags, linked dynamically against
// libstdc++), so starting it costs what starting any of them costs before their
// own code runs.
int main() { return 0; }
