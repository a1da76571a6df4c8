// A part header whose list has drifted, for the check of part headers to find:
// Detach is gone from the class and only called, Open is still declared.
//
// Owns: the things. Changed by: Open (a note that names Gone), Detach.
#ifndef TAVRO_TESTS_STALE_VERB_H
#define TAVRO_TESTS_STALE_VERB_H

class Things {
 public:
  void Open();
  void Close() { Detach(); }

 private:
  void Detach2();
};

#endif
