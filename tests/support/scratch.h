// Files for the unit tests: a fresh working directory for one test, and whole files written and read.
#pragma once

#include <filesystem>
#include <string>

namespace Scratch {

// Makes a new directory the working directory; the previous one comes back
// and the directory is removed with its content when the object goes.
class WorkingDirectory {
 public:
  WorkingDirectory();
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Writes the bytes as the whole file, and reads a whole file ("" when it cannot be read).
void Put(const std::string& path, const std::string& bytes);
std::string Contents(const std::string& path);

}  // namespace Scratch
