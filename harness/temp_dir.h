// A temporary folder of the test's or the runner's own, removed with this object.
#ifndef TAVRO_HARNESS_TEMP_DIR_H
#define TAVRO_HARNESS_TEMP_DIR_H

#include <string>
#include <vector>

// $TMPDIR, or /tmp when it is not set.
std::string TempBase();

class TempDir {
 public:
  // Makes BASE/PREFIX-XXXXXX; throws std::runtime_error when it cannot. A folder
  // that is to hold a socket names /tmp as its base: a socket's path must fit in
  // 108 bytes, whatever $TMPDIR is.
  explicit TempDir(const std::string& prefix = "tavro-test", const std::string& base = TempBase());
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The host path of `name` inside the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // The same as the platform calls take it.
  std::u16string WidePath(const std::string& name) const;
  // The names in the folder, sorted: what a step left behind.
  std::vector<std::string> Names() const;
  // Leaves the folder in place when this object goes, for whoever reads what is
  // in it (a device's log).
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

#endif
