/*
 * Keeps played games as recording files and hands them back by name. Saving builds a name from the
 * header, writes the image under a temporary name, syncs it and then links it to its final name.
 * Listing collects the names that pass the name check, sorts and cuts them, then reads each file
 * to decide its status. Loading and deleting put a given name through that same check before it
 * joins the folder's path. The folder's path is the only state, and an empty one turns every
 * operation into a refusal or an empty list.
 */
#include "app/ReplayFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "app/Tape.h"
#include "engine/core/Log.h"

namespace app {

namespace {

constexpr const char* kFolder = "replays";
constexpr std::string_view kSuffix = ".rec";
constexpr size_t kMostNameLength = 128;

// Has no path separator among its characters; the dot is let through for the suffix, so a leading
// one must be refused separately.
bool SafeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// Survival time drops its fraction: 125.9 becomes 125 and gives "2m05s". Other games give the
// plain score.
std::string ResultPart(const RecordingHeader& header) {
  char text[32];
  if (header.game && header.game->scene == kSceneSurvival) {
    const int seconds = static_cast<int>(header.result.time);
    std::snprintf(text, sizeof text, "%dm%02ds", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%d", header.result.score);
  }
  return text;
}

std::string DatePart(int64_t when) {
  const auto t = static_cast<std::time_t>(when);
  std::tm local{};
  // Stays as it is when the time cannot be converted; the zeros keep the fixed width and sort
  // behind real dates.
  char text[32] = "0000-00-00_00-00-00";
  if (localtime_r(&t, &local)) std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

// A key that is absent or holds a float counts as 0.
int PrefOf(const RecordingHeader& header, const char* key) {
  auto found = header.prefs.find(key);
  if (found == header.prefs.end()) return 0;
  if (const int* i = std::get_if<int>(&found->second)) return *i;
  return 0;
}

// Leaves the status to the caller, which still has to compare version and content.
SavedReplay Describe(const std::string& name, const RecordingHeader& header) {
  SavedReplay entry;
  entry.name = name;
  entry.known = true;
  entry.startedAt = header.game ? header.game->startedAt : 0;
  entry.gameType = header.game && header.game->scene == kSceneSurvival ? 1 : 0;
  entry.score = header.result.score;
  entry.time = header.result.time;
  entry.car = PrefOf(header, kKeyPlayerSelect);
  return entry;
}

// Writes all of `bytes`; false on the first write the medium refuses.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // One call may take only part of the bytes, so the next starts at `done`; an interrupted call
    // is simply tried again.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string ReplayFileName(const RecordingHeader& header, int attempt) {
  const bool survival = header.game && header.game->scene == kSceneSurvival;
  std::string name = DatePart(header.game ? header.game->startedAt : 0) + "_" +
                     (survival ? "survival" : "search-and-destroy") + "_" + ResultPart(header);
  // The first attempt has no number; the second ends in "_2.rec".
  if (attempt > 1) name += "_" + std::to_string(attempt);
  return name + std::string(kSuffix);
}

bool IsReplayFileName(std::string_view name) {
  // The length test comes first so the subtraction below cannot wrap; it also refuses a bare
  // ".rec".
  if (name.size() <= kSuffix.size() || name.size() > kMostNameLength || name.front() == '.') return false;
  if (name.substr(name.size() - kSuffix.size()) != kSuffix) return false;
  return std::all_of(name.begin(), name.end(), SafeCharacter);
}

ReplayFolder::ReplayFolder(const std::filesystem::path& dataDir) {
  if (!dataDir.empty()) path_ = dataDir / kFolder;
}

// Written under a hidden name first and linked into place, so a name already taken is never
// written over and a game cut off by a full disk never appears half kept.
std::optional<std::string> ReplayFolder::save(const std::string& image, const RecordingHeader& header) const {
  if (!usable()) return std::nullopt;
  std::string problem;
  // A folder that already exists is fine. Only this last level is created, so the data directory
  // must be there.
  if (::mkdir(path_.c_str(), 0755) != 0 && errno != EEXIST) problem = std::strerror(errno);
  // The process id keeps two running programs from writing into the same unfinished file.
  const std::filesystem::path part = path_ / (".saving-" + std::to_string(::getpid()));
  if (problem.empty()) {
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    // The sync comes before the link, so the final name appears only once the bytes are flushed.
    // If errno is 0 there is no reason to print, and ENOSPC stands in.
    if (fd < 0 || !WriteAll(fd, image) || ::fsync(fd) != 0) problem = std::strerror(fd < 0 || errno ? errno : ENOSPC);
    if (fd >= 0 && ::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  }
  std::optional<std::string> kept;
  for (int attempt = 1; problem.empty() && attempt < 100 && !kept; ++attempt) {
    const std::string name = ReplayFileName(header, attempt);
    // Unlike a rename, a link fails with EEXIST on a taken name, which sends the loop to the next
    // number, up to 99. The file then has two names until the hidden one is removed.
    if (::link(part.c_str(), (path_ / name).c_str()) == 0) {
      kept = name;
    } else if (errno != EEXIST) {
      problem = std::strerror(errno);
    }
  }
  ::unlink(part.c_str());
  if (!kept) engine::LogWarning("cannot keep the replay in " + path_.string() + " (" + problem + ")");
  return kept;
}

std::vector<SavedReplay> ReplayFolder::list() const {
  std::vector<std::string> names;
  if (DIR* dir = usable() ? ::opendir(path_.c_str()) : nullptr) {
    while (const dirent* entry = ::readdir(dir)) {
      struct stat st {};
      // Links are not followed, so a symbolic link is left out even if it leads to a regular file.
      if (IsReplayFileName(entry->d_name) && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(st.st_mode)) {
        names.emplace_back(entry->d_name);
      }
    }
    ::closedir(dir);
  }
  // The names start with the date, so the newest sort last.
  std::sort(names.begin(), names.end(), std::greater<>());
  // Cut before any file is opened, which bounds the reading; unreadable files count towards the
  // limit too.
  if (names.size() > kMostListed) names.resize(kMostListed);
  std::vector<SavedReplay> out;
  for (const std::string& name : names) {
    auto read = ReadRecording((path_ / name).string());
    if (const auto* problem = std::get_if<RecordingError>(&read)) {
      SavedReplay entry;
      entry.name = name;
      // A file of another format is from another version; anything else that stops the reading
      // is damage.
      entry.status = problem->otherFormat ? SavedReplay::Status::OtherVersion : SavedReplay::Status::Unreadable;
      out.push_back(entry);
      continue;
    }
    const RecordingHeader& header = std::get<Recording>(read).header;
    SavedReplay entry = Describe(name, header);
    // The order decides the answer: a file with both another version and other content is listed
    // as OtherVersion.
    if (!header.game) {
      entry.status = SavedReplay::Status::Unreadable;  // a whole run, not one game: nothing to list it by
    } else if (header.gameVersion != SIREN_VERSION) {
      entry.status = SavedReplay::Status::OtherVersion;
    } else if (Unplayable(header)) {
      entry.status = SavedReplay::Status::OtherContent;
    } else {
      entry.status = SavedReplay::Status::Playable;
    }
    out.push_back(entry);
  }
  return out;
}

std::optional<Recording> ReplayFolder::load(const std::string& name, std::string& refusal) const {
  // Must precede the join below, since joining an absolute path would replace the folder's path
  // altogether.
  if (!usable() || !IsReplayFileName(name)) {
    refusal = name + ": not a replay of the replays folder";
    return std::nullopt;
  }
  auto recording = LoadReplay((path_ / name).string(), refusal);
  // Playback starts from the header's game, so a recording without one must not get through.
  if (recording && !recording->header.game) {
    refusal = name + ": it holds a whole run, not one game";
    return std::nullopt;
  }
  return recording;
}

bool ReplayFolder::remove(const std::string& name) const {
  if (!usable() || !IsReplayFileName(name)) return false;
  if (::unlink((path_ / name).c_str()) == 0) return true;
  engine::LogWarning("cannot delete the replay " + (path_ / name).string() + " (" + std::strerror(errno) + ")");
  return false;
}

}  // namespace app
