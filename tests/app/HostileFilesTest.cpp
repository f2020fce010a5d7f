// Files anyone who can write the data directory, the assets or the command line may put in the
// game's way, and disks that fill up: the real binary never hangs, crashes, loses progress or
// reports a failure as success.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Prefs.h"
#include "engine/platform/Assets.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

using test::RunGame;

namespace {

// Long enough for any of these runs on a loaded machine; a run that waits on a FIFO never ends.
constexpr double kNoHang = 120.0;

// Gives an empty string for a file that cannot be opened, so a caller may poll a file that is not
// there yet.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every file of a folder with its bytes, to show that nothing in it changed.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  // Lists only the top level of the folder, which is enough for a data directory with files
  // straight inside it.
  for (const auto& e : std::filesystem::directory_iterator(dir)) files[e.path().filename().string()] = Bytes(e.path());
  return files;
}

// Passed as --location-url so that these runs do not turn to the default location service.
std::string Quiet() { return test::RefusedUrl(); }

// A short recording of the menu, made by the binary.
std::string RecordShort(const test::TempDir& dir) {
  const std::string tape = (dir / "short.rec").string();
  auto run = RunGame(
      {"--headless", "--seconds", "1", "--record", tape, "--data-dir", (dir / "d").string(), "--location-url", Quiet()},
      kNoHang);
  // ASSERT_EQ needs a function that returns void, so a failed run is only noted here and the
  // caller has to check that the recording holds something.
  EXPECT_EQ(run.status, 0) << run.err;
  return tape;
}

// The damaged files are all made from one real recording, each wrong in a single way, so the
// reason given can be tied to that one change.
TEST(HostileFiles, AReplayOfAnythingButARecordingIsRefusedWithExitTwoAndNeverWaitedOn) {
  test::TempDir dir;
  const std::string tape = RecordShort(dir);
  const std::string bytes = Bytes(tape);
  // The edits below touch byte 8, the middle and the last 5 bytes; more than 100 bytes keeps these
  // places inside the file and apart from each other.
  ASSERT_GT(bytes.size(), 100u);
  // Opening a FIFO for reading blocks until somebody opens it for writing, and here nobody does,
  // so a game that simply opened it would run into kNoHang.
  ASSERT_EQ(mkfifo((dir / "fifo.rec").c_str(), 0600), 0);
  std::ofstream(dir / "huge.rec", std::ios::binary) << bytes.substr(0, 10);
  // 3 << 30 is 3221225472, the size the expected message quotes. The shift is done in 64 bits
  // because the result does not fit in an int.
  std::filesystem::resize_file(dir / "huge.rec", uint64_t{3} << 30);  // sparse: takes no room
  std::string old = bytes;
  old[8] = 1;  // the first format, which had no checksum
  std::ofstream(dir / "old.rec", std::ios::binary) << old;
  std::string flipped = bytes;
  // Flipping one bit leaves the length as it was, so only the checksum can show the damage, while
  // the cut file below is short by 5 bytes.
  flipped[bytes.size() / 2] ^= 0x04;
  std::ofstream(dir / "flipped.rec", std::ios::binary) << flipped;
  std::ofstream(dir / "cut.rec", std::ios::binary) << bytes.substr(0, bytes.size() - 5);
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "fifo.rec").string(), "a FIFO, not a regular file"},
      {"/dev/zero", "a device, not a regular file"},
      {(dir / "huge.rec").string(), "3221225472 bytes, more than the limit of 268435456 bytes"},
      {(dir / "old.rec").string(), "format 1"},
      {(dir / "flipped.rec").string(), "checksum mismatch"},
      {(dir / "cut.rec").string(), "cut off"},
  };
  for (const auto& [file, reason] : cases) {
    auto run = RunGame({"--headless", "--replay", file, "--summary", "--location-url", Quiet()}, kNoHang);
    EXPECT_EQ(run.status, 2) << file << ": " << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << file << ": " << run.err;
    EXPECT_NE(run.err.find("at byte"), std::string::npos) << file << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << "refused before anything ran: " << run.out;
  }
  // The untouched recording still replays, which shows that the refusals above come from the
  // damage and not from the flags or the recording itself.
  auto good = RunGame({"--headless", "--replay", tape, "--location-url", Quiet()}, kNoHang);
  EXPECT_EQ(good.status, 0) << good.err;
}

// The shipped mesh of the city, by the name the game stores it under in the data directory too.
std::string MeshName() {
  // The order of a directory listing is unspecified, so with several matching meshes any one of
  // them may be returned. With none the result is empty, which the caller checks.
  for (const auto& e : std::filesystem::directory_iterator(engine::Assets::bakedDirectory())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("navmesh-") && name.ends_with(".bin")) return name;
  }
  return "";
}

// A FIFO would hold the game until someone read it (the log) or wrote it (the mesh).
TEST(HostileFiles, SpecialFilesInPlaceOfTheLogOrTheMeshAreRefusedWithAWarningAndTheGamePlaysOn) {
  // The name is looked up before SIREN_BAKED is pointed at the empty directory below, where there
  // is no mesh to find.
  const std::string mesh = MeshName();
  ASSERT_FALSE(mesh.empty());
  test::TempDir noShippedMesh;
  struct Case {
    std::string file;
    std::function<void(const std::filesystem::path&)> put;
    std::string warning;
  };
  // A failed ASSERT_EQ leaves only this lambda, not the test, so the run that follows would still
  // start.
  const auto fifo = [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); };
  // Reading /dev/zero never reaches an end, while a FIFO already blocks on opening, so the two
  // cases cover different ways to hang.
  const auto device = [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); };
  const Case cases[] = {
      {"analytics.jsonl", fifo, "the analytics log"},
      {"analytics.jsonl", device, "the analytics log"},
      {mesh, fifo, "a FIFO, not a regular file; the mesh is baked instead"},
      {mesh, device, "a device, not a regular file; the mesh is baked instead"},
  };
  // The variable is set in the test's own process for the game to inherit. Without it the game
  // could load the shipped mesh and never look at the file put in its place.
  setenv("SIREN_BAKED", noShippedMesh.path().c_str(), 1);  // the play scene reads the data directory's mesh
  for (const Case& c : cases) {
    test::TempDir data;
    c.put(data / c.file);
    auto run = RunGame({"--headless", "--mode", "sd", "--seconds", "12", "--summary", "--data-dir",
                        data.path().string(), "--location-url", Quiet()},
                       kNoHang);
    EXPECT_EQ(run.status, 0) << c.file << ": " << run.err;
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << c.file << ": " << run.err;
    EXPECT_NE(run.err.find((data / c.file).string()), std::string::npos) << "names the file: " << run.err;
    // Twelve seconds at 60 frames each make 720 frames, so the game ran its full length in spite
    // of the refused file.
    EXPECT_EQ(run.lastJson().value("frames", 0), 720) << c.file;
  }
  // The loop uses only EXPECT checks, so no failed one returns before this line and leaves the
  // setting to the tests that come after.
  unsetenv("SIREN_BAKED");
}

// /dev/full can be opened like a normal file, but each write to it fails with "no space left", so
// the trouble starts only once the game is recording.
TEST(HostileFiles, RecordingToAFullDiskWarnsOncePlaysOnAndExitsWithOne) {
  test::TempDir data;
  auto run = RunGame({"--headless", "--mode", "survival", "--bot", "--seconds", "30", "--summary", "--record",
                      "/dev/full", "--data-dir", data.path().string(), "--location-url", Quiet()},
                     kNoHang);
  // A run that played through but lost its output ends with 1; the value 2 is what these tests
  // expect when the game refuses to start.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write the recording /dev/full"), std::string::npos) << run.err;
  // The inner find gives the first "warning" and the outer one searches from the character after
  // it, so npos means there is no second.
  EXPECT_EQ(run.err.find("warning", run.err.find("warning") + 1), std::string::npos) << "once: " << run.err;
  EXPECT_EQ(run.lastJson().value("frames", 0), 1800) << "the game played on";
}

TEST(HostileFiles, AScreenshotThatCannotBeWrittenOrIsNeverTakenExitsWithOne) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  test::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The first case takes its picture at once and fails on writing it; the second ends after 1
  // second and never reaches the moment 30 at which the picture is due.
  const Case cases[] = {
      {{"--screenshot", "/dev/full", "--at", "0"}, "cannot write screenshot /dev/full"},
      {{"--screenshot", (dir / "late.png").string(), "--at", "30", "--seconds", "1"}, "before --at 30"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--size",         "320x180", "--data-dir", (dir / "d").string(),
                                     "--location-url", Quiet()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = RunGame(args, kNoHang);
    // The second argument of each case is the picture's path, which is enough to tell the cases
    // apart in a failure message.
    EXPECT_EQ(run.status, 1) << c.args[1] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "late.png"));
}

// One store, two games: each would keep its own coins in memory and write over the other's. The
// second one leaves; a look at the store still works.
TEST(HostileFiles, ASecondGameOnTheSameDataDirectoryLeavesWithAClearMessage) {
  test::TempDir data;
  const std::string dir = data.path().string();
  // 100000 seconds of play is far longer than the test needs, so the first game does not finish by
  // itself while the second is tried.
  test::BackgroundGame first({"--headless", "--seconds", "100000", "--data-dir", dir, "--location-url", Quiet()});
  const std::string pid = std::to_string(first.pid());
  // Waits up to 6000 times 10 ms, a minute, for the whole process number with its newline. The
  // file's existence alone would not do, as it may be seen before the number is written, and a
  // second game started too early could take the directory first.
  for (int tries = 0; tries < 6000 && Bytes(data / "siren-city.lock") != pid + "\n"; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(Bytes(data / "siren-city.lock"), pid + "\n") << "the first game holds the directory";

  auto second = RunGame({"--headless", "--seconds", "1", "--data-dir", dir, "--location-url", Quiet()}, kNoHang);
  EXPECT_EQ(second.status, 2) << second.err;
  EXPECT_NE(second.err.find("is in use by another running Siren City (process " + pid + ")"), std::string::npos)
      << second.err;
  // Printing the preferences does not need the directory to itself, so it succeeds while the first
  // game still holds it.
  auto look = RunGame({"--print-prefs", "--data-dir", dir}, kNoHang);
  EXPECT_EQ(look.status, 0) << look.err;
  EXPECT_TRUE(look.lastJson().is_object()) << look.out;
  // Still running at the end means it held the directory during both runs; had it quit, the two
  // results would say nothing about sharing.
  EXPECT_TRUE(first.running()) << "both ran while the first still played";
}

TEST(HostileFiles, AGameKilledOnItsDataDirectoryLeavesItFreeForTheNext) {
  test::TempDir data;
  const std::string dir = data.path().string();
  {
    test::BackgroundGame killed({"--headless", "--seconds", "100000", "--data-dir", dir, "--location-url", Quiet()});
    // The store's appearance shows that the game has begun to use the directory. The inner block
    // then ends, taking the background game with it, before the next one starts on whatever was
    // left behind.
    for (int tries = 0; tries < 6000 && !std::filesystem::exists(data / "prefs.db"); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  auto next = RunGame({"--headless", "--seconds", "1", "--data-dir", dir, "--location-url", Quiet()}, kNoHang);
  EXPECT_EQ(next.status, 0) << next.err;
}

// sqlite3_open creates a missing file, so this also makes new stores. The statement is checked
// with EXPECT so that the handle is still closed when it fails.
void Sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// --print-prefs once aborted on a key that may be NULL, and moved a damaged store aside; it only
// reads, so it changes nothing, whatever it finds.
TEST(HostileFiles, PrintPrefsOnAStoreItCannotFullyUseChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    std::string printed;
  };
  const Case cases[] = {
      {"a damaged file", [](const auto& f) { std::ofstream(f, std::ios::binary) << std::string(4096, 'Z'); }, "{}"},
      {"a key that may be NULL",
       [](const auto& f) {
         // SQLite lets a TEXT PRIMARY KEY be NULL unless the column says NOT NULL. The row without
         // a key has to be skipped and the good row beside it still printed.
         Sql(f,
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES(NULL, 1), ('CoinNumber', 5)");
       },
       R"({"CoinNumber":5})"},
      {"other columns", [](const auto& f) { Sql(f, "CREATE TABLE prefs(name TEXT PRIMARY KEY, v)"); }, "{}"},
      {"no store at all", [](const auto&) {}, "{}"},
  };
  for (const Case& c : cases) {
    test::TempDir data;
    c.make(data / "prefs.db");
    // Taken after the case is set up and before the run, so any later difference is the program's
    // doing.
    const auto before = FilesIn(data.path());
    auto run = RunGame({"--print-prefs", "--data-dir", data.path().string()}, kNoHang);
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    // dump() without arguments writes compact JSON with no spaces, which is why the expected texts
    // have none.
    EXPECT_EQ(run.lastJson().dump(), c.printed) << c.what;
    // Names and bytes are both compared, so a renamed store, a new lock or journal file and a
    // rewritten page would each show.
    EXPECT_EQ(FilesIn(data.path()), before) << c.what << ": nothing made, moved or changed";
  }
  // In the cases above the directory exists; here it is missing too, and looking at it must not
  // create it.
  test::TempDir parent;
  auto fresh = RunGame({"--print-prefs", "--data-dir", (parent / "never-made").string()}, kNoHang);
  EXPECT_EQ(fresh.status, 0);
  EXPECT_FALSE(std::filesystem::exists(parent / "never-made"));
}

// The location service's answer is input: the replay takes the recorded one and asks no one, so it
// stores the language the recorded game stored.
TEST(HostileFiles, AReplayOfAFirstLaunchTakesTheRecordedCountryAndAsksNoOne) {
  // The two servers name different countries, so the stored language shows whose answer was used,
  // and the request counts show who was asked.
  test::LocalHttpServer brazil([](const httplib::Request&, httplib::Response& r) {
    r.set_content(R"({"country":"Brazil","countryCode":"BR"})", "application/json");
  });
  test::LocalHttpServer germany([](const httplib::Request&, httplib::Response& r) {
    r.set_content(R"({"country":"Germany","countryCode":"DE"})", "application/json");
  });
  test::TempDir played, replayed;
  const std::string tape = (played / "first.rec").string();
  // 300 seconds of game time must fit into the 120 real seconds of kNoHang, so the headless game
  // runs ahead of the clock. The long run gives the server's answer time to arrive before the game
  // ends.
  auto original = RunGame({"--headless", "--seconds", "300", "--summary", "--record", tape, "--data-dir",
                           (played / "d").string(), "--location-url", brazil.url()},
                          kNoHang);
  ASSERT_EQ(original.status, 0) << original.err;
  // One request means there was an answer to record; without it the replay would have nothing to
  // take and the rest would prove little.
  ASSERT_EQ(brazil.requests(), 1);
  auto prefs = [](const std::filesystem::path& d) { return RunGame({"--print-prefs", "--data-dir", d.string()}); };
  // 5 is the language chosen for Brazil, and the default of -1 would mean that none was stored.
  ASSERT_EQ(prefs(played / "d").lastJson().value("Language", -1), 5) << "the answer came while the menu was open";

  // The replay is tried with a data directory of its own and with none. Only the first leaves a
  // store to compare, while the request count at the end covers both.
  for (const bool withDirectory : {true, false}) {
    std::vector<std::string> args = {"--headless", "--replay", tape, "--summary", "--location-url", germany.url()};
    if (withDirectory) args.insert(args.end(), {"--data-dir", replayed.path().string()});
    auto replay = RunGame(args, kNoHang);
    ASSERT_EQ(replay.status, 0) << replay.err;
    auto summary = replay.lastJson();
    EXPECT_EQ(summary["frames"], original.lastJson()["frames"]);
  }
  EXPECT_EQ(germany.requests(), 0) << "a replay asks no one";
  // The whole stores are compared and not just the language, so any other value the replay left
  // different would show as well.
  EXPECT_EQ(prefs(replayed.path()).lastJson(), prefs(played / "d").lastJson());
}

// Each content file with a mistake stops the game before it starts, with the file, the entry and
// the problem; none is read past its limit or waited on.
TEST(HostileFiles, AContentFileWithAMistakeStopsTheGameNamingTheFileAndTheProblem) {
  struct Case {
    const char* file;
    std::function<std::string(std::string)> spoil;  // gets the real file's text
    std::string message;
  };
  // Replaces the first match only. If an asset has changed and the text is gone, the EXPECT says
  // so, instead of an unspoilt file being blamed on the game.
  auto without = [](std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  // The entry at position 3 must carry code 3, so 4 is refused. 2u << 20 is 2097152 spaces, past
  // the limit of 1048576; spaces after the JSON are valid, so size is the only fault. The map row
  // has 200 cells against 128 allowed.
  const Case cases[] = {
      {"texts.json", [&](std::string t) { return without(t, "\"code\": 3,", "\"code\": 4,"); },
       "texts.json: entry 3 (\"select\"): carries code 4"},
      {"texts.json", [&](std::string t) { return without(t, "\"korean\": \"플레이\",", ""); },
       "texts.json: entry 0 (\"play\"): the korean text is missing"},
      {"texts.json", [](std::string t) { return t.substr(0, t.size() / 2); }, "texts.json: not valid JSON near byte"},
      {"texts.json", [](std::string t) { return t + std::string(2u << 20, ' '); }, "more than the limit of 1048576"},
      {"city.map", [](std::string) { return "; wide\n" + std::string(200, '=') + "\n"; },
       "a map is at most 128 cells wide"},
      {"tuning.json", [](std::string t) { return t + std::string(2u << 20, ' '); }, "more than the limit of 1048576"},
  };
  for (const Case& c : cases) {
    test::TempDir assets;
    // Each case starts from a fresh copy of all assets, so just one file is wrong at a time and
    // the real ones are not touched.
    std::filesystem::copy(SIREN_ASSET_DIR, assets.path(), std::filesystem::copy_options::recursive);
    // Has to be read before the next statement, because opening the stream with trunc empties the
    // file.
    const std::string text = Bytes(assets / c.file);
    std::ofstream(assets / c.file, std::ios::binary | std::ios::trunc) << c.spoil(text);
    setenv("SIREN_ASSETS", assets.path().c_str(), 1);
    auto run = RunGame(
        {"--headless", "--seconds", "1", "--data-dir", (assets / "d").string(), "--location-url", Quiet()}, kNoHang);
    // Removed straight after the run, so neither the next case nor a later test starts with a
    // directory that is about to be deleted.
    unsetenv("SIREN_ASSETS");
    EXPECT_EQ(run.status, 2) << c.message << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((assets / c.file).string()), std::string::npos) << "names the file: " << run.err;
  }
}

// Counters near the largest 32-bit value stay there instead of turning negative.
TEST(HostileFiles, LaunchAndGameCountersAtTheTopStayAtTheTop) {
  test::TempDir data;
  {
    // The inner block closes the store before the game opens the same file.
    auto store = engine::SqlitePreferenceStore::Open(data / "prefs.db");
    store->setInt("GameOpen", INT_MAX);
    store->setInt("GameStart", INT_MAX);
  }
  // A mode is given so that a game really starts and both counters come into play, not only the
  // one for launches.
  auto run = RunGame({"--headless", "--mode", "survival", "--seconds", "10", "--data-dir", data.path().string(),
                      "--location-url", Quiet()},
                     kNoHang);
  ASSERT_EQ(run.status, 0) << run.err;
  auto prefs = RunGame({"--print-prefs", "--data-dir", data.path().string()}).lastJson();
  // INT_MAX is 2147483647; one more, wrapped to 32 bits, would be -2147483648, so an unchanged
  // value shows that the count stopped at the top.
  EXPECT_EQ(prefs["GameOpen"], INT_MAX);
  EXPECT_EQ(prefs["GameStart"], INT_MAX);
}

}  // namespace
