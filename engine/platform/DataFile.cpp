#include "engine/platform/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Big enough that a large file takes few calls, small enough that a file which grows while it is
// read never makes one huge allocation.
constexpr size_t kPiece = size_t{1} << 20;

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

}  // namespace

DataFile::DataFile(DataFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_), at_(other.at_) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    at_ = other.at_;
  }
  return *this;
}

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

// O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; fstat on what
// was opened (not a stat of the name beforehand) tells what it is, so swapping the file in
// between changes nothing.
std::variant<DataFile, FileProblem> DataFile::open(const std::filesystem::path& path, uint64_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    return FileProblem{path.string(), std::string("cannot be opened (") + std::strerror(error) + ")", error == ENOENT};
  }
  DataFile file;
  file.fd_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return FileProblem{path.string(), std::string("cannot be read (") + std::strerror(errno) + ")"};
  }
  if (!S_ISREG(info.st_mode)) return FileProblem{path.string(), KindOf(info.st_mode) + ", not a regular file"};
  file.size_ = static_cast<uint64_t>(info.st_size);
  if (file.size_ > maxBytes) {
    return FileProblem{path.string(), std::to_string(file.size_) + " bytes, more than the limit of " +
                                          std::to_string(maxBytes) + " bytes"};
  }
  return file;
}

bool DataFile::read(void* into, size_t count) {
  if (fd_ < 0 || count > size_ - std::min(at_, size_)) return false;
  auto* out = static_cast<char*>(into);
  while (count > 0) {
    ssize_t got = ::read(fd_, out, count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    count -= static_cast<size_t>(got);
    at_ += static_cast<uint64_t>(got);
  }
  return true;
}

bool DataFile::readRest(std::string& into) {
  while (at_ < size_) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(kPiece, size_ - at_));
    const size_t old = into.size();
    into.resize(old + piece);
    if (!read(into.data() + old, piece)) return false;
  }
  return true;
}

std::variant<std::string, FileProblem> ReadDataFile(const std::filesystem::path& path, uint64_t maxBytes) {
  auto opened = DataFile::open(path, maxBytes);
  if (auto* problem = std::get_if<FileProblem>(&opened)) return std::move(*problem);
  DataFile& file = std::get<DataFile>(opened);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(file.size()));
  if (!file.readRest(bytes)) return FileProblem{path.string(), "cannot be read, or got shorter while it was read"};
  return bytes;
}

}  // namespace engine
