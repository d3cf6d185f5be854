#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh folder below the system's temporary folder, removed with everything in it at the end of the test.
namespace quillon::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes `bytes` exactly as given (no line-end translation) to `relative` below the folder, creating parents.
  std::filesystem::path WriteFile(const std::string& relative, std::string_view bytes) const;
  // Reads a file back byte for byte.
  static std::string ReadFile(const std::filesystem::path& path);

 private:
  std::filesystem::path path_;
};

}  // namespace quillon::testing
