#pragma once
// Reading files that anyone who can write the data directory or the assets folder may have
// replaced: a FIFO or a device is refused rather than waited on, and a file larger than its kind
// can be is refused before a byte of it is read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace engine {

/// Why a file was not read.
struct FileProblem {
  std::string file;
  std::string reason;    ///< e.g. "a FIFO, not a regular file"
  bool missing = false;  ///< no file has that name, which is often a normal state
  /// "file: reason".
  std::string message() const { return file + ": " + reason; }
};

/// An open regular file, read front to back.
class DataFile {
 public:
  DataFile() = default;
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;
  ~DataFile();

  /// Opens `path` for reading without ever blocking. Refuses anything but a regular file, and a
  /// file larger than `maxBytes` (naming the file, its size and the limit).
  static std::variant<DataFile, FileProblem> open(const std::filesystem::path& path, uint64_t maxBytes);
  /// The file's size when it was opened.
  uint64_t size() const { return size_; }
  /// Reads the next `count` bytes; false when the file ends first or cannot be read.
  bool read(void* into, size_t count);
  /// Appends the rest of the file, as far as the size it was opened with, in bounded pieces; false
  /// when it cannot be read or ends early.
  bool readRest(std::string& into);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t at_ = 0;
};

/// The whole file, or why it was refused.
std::variant<std::string, FileProblem> ReadDataFile(const std::filesystem::path& path, uint64_t maxBytes);

}  // namespace engine
