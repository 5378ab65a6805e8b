// Files for tests: a directory of the test's own, and whole-file reads and
// writes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace support {

// A directory of its own under the system's temporary directory, removed
// with everything in it at the end of the test.
class TTempDir {
 public:
  TTempDir() {
    static int Serial = 0;
    Path = std::filesystem::temp_directory_path() /
           ("vzt-files-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial));
    std::filesystem::create_directories(Path);
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string File(const std::string& name) const { return (Path / name).string(); }
  std::filesystem::path Path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace support
