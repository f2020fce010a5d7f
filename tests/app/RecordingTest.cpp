// The recording format: what is written reads back the same, and a file that was changed, cut off,
// written by another format, out of range or not a file at all is refused with the reason and
// where, before it is read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "app/Recording.h"
#include "engine/core/Random.h"
#include "tests/support/TempDir.h"

namespace {

using engine::InputEvent;

// The start of one game in the middle of a run, as a game's tape in memory holds it.
app::GameStart GameSample() {
  app::GameStart game;
  game.scene = 3;
  game.startedAt = 1717171717;
  game.clock.frameTime = 52.25;
  game.clock.physicsTime = 52.24;
  game.clock.unscaledTime = 60.5;
  game.clock.delta = 1.0f / 60.0f;
  game.clock.unscaledDelta = 1.0f / 60.0f;
  game.clock.frames = 3135;
  game.clock.physicsSteps = 2612;
  // The state is taken from a real generator that has already drawn once, because the reader
  // refuses text that is no generator state, as the "12 34" case below shows.
  engine::RandomGenerator random(9);
  random.range(0, 10);
  game.randomState = random.state();
  // The order matters to the tests below: entry 0 is the key whose code gets spoilt, entry 1 the
  // axis whose -0.5 is read back.
  game.heldInput = {{InputEvent::Kind::Key, 0, {}, static_cast<uint8_t>(engine::Key::W), 1.0f},
                    {InputEvent::Kind::GamepadAxis, 0, {}, 0, -0.5f}};
  return game;
}

app::Recording Sample() {
  app::Recording rec;
  // Tables with whole, real and empty cells, as the leaderboard and the achievements hold them.
  const app::RecordedTable games{
      8, {{int64_t{1}, int64_t{4}, int64_t{25}, 61.5, int64_t{6}, {}, int64_t{1767225600}, int64_t{0}}}};
  // Each row has as many cells as its table has columns: here two rows of three, the second ending
  // in an empty cell. In the games table above, the 61.5 is the cell that a later case reaches as
  // rows[0][3].
  const app::RecordedTable unlocked{3, {{int64_t{1}, int64_t{1}, int64_t{1767225600}}, {int64_t{3}, int64_t{42}, {}}}};
  rec.header = {"1.2.3",
                0x1234,
                7,
                1,
                1280,
                720,
                {{"CoinNumber", 35}, {"GameVolume", 1.0f}, {"LanguageSet", 0}},
                {{"leaderboard", games}, {"achievements", unlocked}},
                1767225600,
                GameSample(),
                {35, 75.5f, 8}};
  // Spreads the optional parts over twelve frames: sticks on 0, 3, 6 and 9, events on 1, 5 and 9,
  // an answer on 5 and a new screen size on 7. The range test reaches straight into frames 1, 3
  // and 7 without asking whether the part is there, so a change to this pattern has to be followed
  // there.
  for (int i = 0; i < 12; ++i) {
    app::RecordedFrame f;
    f.delta = 1.0f / 60.0f;
    // The two values make a push of length 1 (0.36 + 0.64), and the last flag is true on frames 0
    // and 6, false on 3 and 9.
    if (i % 3 == 0) f.sticks = app::StickValues{0.6f, -0.8f, true, i % 2 == 0};
    if (i == 5) f.answers = {"BR"};
    if (i == 7) f.screen = app::ScreenSize{1920, 1080};
    if (i % 4 == 1) {
      f.events.push_back({InputEvent::Kind::FingerDown, 3, {100.0f, 200.0f}, 0, 0.0f});
      f.events.push_back({InputEvent::Kind::Key, 0, {}, static_cast<uint8_t>(engine::Key::Escape), 1.0f});
    }
    rec.frames.push_back(f);
  }
  return rec;
}

// Read in binary and whole, since the tests count and change single bytes. A file that cannot be
// opened gives an empty string.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Goes through the writer in the order it is used everywhere here: open with the header, one call
// per frame, then finish. The file is read back only after finish, when it is complete. The checks
// are EXPECTs because a function that returns a value cannot hold an ASSERT.
std::string Write(const app::Recording& rec, const std::filesystem::path& file) {
  app::RecordingWriter writer;
  EXPECT_TRUE(writer.open(file.string(), rec.header));
  for (const auto& f : rec.frames) writer.frame(f);
  EXPECT_TRUE(writer.finish());
  return Bytes(file);
}

// Null when the reading succeeded. The pointer leads into the variant, so a result passed as a
// temporary may be used only within the same expression, as the checks on cuts do.
const app::RecordingError* ErrorOf(const std::variant<app::Recording, app::RecordingError>& read) {
  return std::get_if<app::RecordingError>(&read);
}

TEST(Recording, WhatIsWrittenReadsBackTheSame) {
  test::TempDir dir;
  const app::Recording rec = Sample();
  auto read = app::ParseRecording(Write(rec, dir / "a.rec"));
  // The message is put together only when the check fails, so the null pointer of a good reading
  // is never followed.
  ASSERT_FALSE(ErrorOf(read)) << ErrorOf(read)->reason;
  const app::Recording& back = std::get<app::Recording>(read);
  EXPECT_EQ(back.header.gameVersion, "1.2.3");
  EXPECT_EQ(back.header.mode, 1);
  EXPECT_EQ(back.header.prefs, rec.header.prefs);
  EXPECT_EQ(back.header.tables, rec.header.tables);
  EXPECT_EQ(back.header.startedAt, rec.header.startedAt);
  ASSERT_TRUE(back.header.game);
  const app::GameStart& game = *back.header.game;
  EXPECT_EQ(game.scene, 3);
  EXPECT_EQ(game.startedAt, 1717171717);
  EXPECT_EQ(game.clock.frameTime, 52.25);
  // 52.24 has no exact binary form, so this equality holds only if the time keeps its full double
  // precision on the way; 52.25 above would come through even as a float.
  EXPECT_EQ(game.clock.physicsTime, 52.24);
  EXPECT_EQ(game.clock.frames, 3135u);
  EXPECT_EQ(game.clock.physicsSteps, 2612u);
  EXPECT_EQ(game.randomState, rec.header.game->randomState);
  ASSERT_EQ(game.heldInput.size(), 2u);
  EXPECT_EQ(game.heldInput[1].value, -0.5f);
  EXPECT_EQ(back.header.result.score, 35);
  EXPECT_EQ(back.header.result.time, 75.5f);
  EXPECT_EQ(back.header.result.level, 8);
  // Stops the test on a different length, because the loop indexes both lists by the same number.
  ASSERT_EQ(back.frames.size(), rec.frames.size());
  for (size_t i = 0; i < rec.frames.size(); ++i) {
    EXPECT_EQ(back.frames[i].screen, rec.frames[i].screen) << i;
    EXPECT_EQ(back.frames[i].answers, rec.frames[i].answers) << i;
    EXPECT_EQ(back.frames[i].events.size(), rec.frames[i].events.size()) << i;
    EXPECT_EQ(back.frames[i].sticks.has_value(), rec.frames[i].sticks.has_value()) << i;
  }
}

// A flipped byte once played a different game, and one a scene that does not exist: now every
// single changed byte, and every cut, is refused.
TEST(Recording, EveryChangedByteAndEveryCutIsRefused) {
  test::TempDir dir;
  const std::string bytes = Write(Sample(), dir / "a.rec");
  for (size_t at = 0; at < bytes.size(); ++at) {
    // The lowest bit, the highest bit and all eight bits. None of the masks is zero, so each XOR
    // really changes the byte.
    for (unsigned char flip : {0x01, 0x80, 0xff}) {
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      auto read = app::ParseRecording(changed);
      // The int makes the mask print as a number; streamed as an unsigned char it would come out
      // as a raw character.
      ASSERT_TRUE(ErrorOf(read)) << "byte " << at << " ^ " << int{flip};
      // The end of the file is itself an allowed place for an error, hence not strictly less.
      EXPECT_LE(ErrorOf(read)->offset, bytes.size());
    }
  }
  // Runs from the empty file to one byte short of the whole; the whole length is left out because
  // it is the valid recording.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    ASSERT_TRUE(ErrorOf(app::ParseRecording(bytes.substr(0, cut)))) << "cut at " << cut;
  }
  std::string flipped = bytes;
  flipped[60] ^= 0x10;
  // Searching backwards from position 0 can match only at the very start, so the result 0 means
  // that the reason begins with these words.
  EXPECT_EQ(ErrorOf(app::ParseRecording(flipped))->reason.rfind("checksum mismatch", 0), 0u);
}

// A file whose checksum holds can still carry values no game writes (a writer of another make, or
// a file changed and summed again): each is refused at its place.
TEST(Recording, ValuesOutOfTheirRangeAreRefusedWithTheirPlace) {
  // One value to spoil in an otherwise good recording: `what` names the case in failure messages,
  // `spoil` makes the change, and `reason` is a piece of text the refusal must contain.
  struct Case {
    const char* what;
    std::function<void(app::Recording&)> spoil;
    const char* reason;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"a mode that is no mode", [](app::Recording& r) { r.header.mode = 7; }, "the recorded mode"},
      {"the largest mode", [](app::Recording& r) { r.header.mode = INT32_MAX; }, "the recorded mode"},
      {"no screen", [](app::Recording& r) { r.header.screenWidth = 0; }, "screen size"},
      {"a float key that is no number", [=](app::Recording& r) { r.header.prefs["TimeRecord"] = nan; }, "finite"},
      {"a table cell that is no number",
       [=](app::Recording& r) { r.header.tables["leaderboard"].rows[0][3] = static_cast<double>(nan); }, "finite"},
      {"a table of no columns", [](app::Recording& r) { r.header.tables["achievements"].columns = 0; }, "columns"},
      {"a frame time that is no number", [=](app::Recording& r) { r.frames[2].delta = nan; }, "frame time"},
      {"a frame of a minute", [](app::Recording& r) { r.frames[2].delta = 60.0f; }, "frame time"},
      {"a stick pushed past its edge", [](app::Recording& r) { r.frames[3].sticks->x = 3.0f; }, "past its edge"},
      {"a key there is not",
       [](app::Recording& r) { r.frames[1].events[1].code = static_cast<uint8_t>(engine::Key::Count); },
       "a key, button or axis there is not"},
      {"an event of no kind", [](app::Recording& r) { r.frames[1].events[0].kind = static_cast<InputEvent::Kind>(9); },
       "unknown kind"},
      {"a touch at no place", [=](app::Recording& r) { r.frames[1].events[0].position.x = nan; }, "finite"},
      {"a screen changed to nothing", [](app::Recording& r) { r.frames[7].screen->height = 0; }, "screen size"},
      {"a game in a scene that is no game", [](app::Recording& r) { r.header.game->scene = 1; },
       "neither the launch nor a game"},
      {"a start before time began", [](app::Recording& r) { r.header.game->clock.frameTime = -1.0; }, "clock reading"},
      {"a start clock that is no number", [](app::Recording& r) { r.header.game->clock.physicsTime = std::nan(""); },
       "clock reading"},
      {"a time scale of a thousand", [](app::Recording& r) { r.header.game->clock.scale = 1000.0f; }, "clock reading"},
      {"a generator state that is none", [](app::Recording& r) { r.header.game->randomState = "12 34"; },
       "random generator"},
      {"a generator state with more after it", [](app::Recording& r) { r.header.game->randomState += " 5"; },
       "random generator"},
      {"held input of a key there is not",
       [](app::Recording& r) { r.header.game->heldInput[0].code = static_cast<uint8_t>(engine::Key::Count); },
       "a key, button or axis there is not"},
      {"a game that took no time", [=](app::Recording& r) { r.header.result.time = nan; }, "the game's time"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    // A fresh sample for each case, so the value refused is the one just spoilt and not one left
    // by an earlier case.
    app::Recording rec = Sample();
    c.spoil(rec);
    // The writer takes the spoilt value without complaint, since Write expects both open and
    // finish to succeed. The refusal therefore has to come from the reader.
    const std::string bytes = Write(rec, dir / "spoilt.rec");
    auto read = app::ParseRecording(bytes);
    ASSERT_TRUE(ErrorOf(read)) << c.what;
    EXPECT_NE(ErrorOf(read)->reason.find(c.reason), std::string::npos) << c.what << ": " << ErrorOf(read)->reason;
    // The first ten bytes are the eight of "SIRENREC" and the two of the format number. The error
    // must point past them and inside the file, at the value rather than at the file as a whole.
    EXPECT_GT(ErrorOf(read)->offset, 10u) << c.what;
    EXPECT_LT(ErrorOf(read)->offset, bytes.size()) << c.what;
  }
}

TEST(Recording, AFileOfAnotherFormatIsRefusedWithTheReason) {
  // Three earlier format numbers and one later; 4 is left out because it is the one that is read.
  const std::pair<char, const char*> formats[] = {{'\x01', "without a checksum"},
                                                  {'\x02', "without the leaderboard and the achievements"},
                                                  {'\x03', "without where a game starts"},
                                                  {'\x05', ""}};
  for (const auto& [version, why] : formats) {
    std::string other = "SIRENREC";
    // Two bytes, low byte first. The list of characters keeps the zero byte, where a string made
    // from a plain literal would stop at it.
    other += std::string({version, '\0'});
    other += std::string(200, '\0');
    auto read = app::ParseRecording(other);
    ASSERT_TRUE(ErrorOf(read));
    const std::string& reason = ErrorOf(read)->reason;
    // Turns the byte into its digit, so '\x03' is looked for as "format 3". This works for
    // one-digit formats only.
    EXPECT_NE(reason.find(std::string("format ") + static_cast<char>('0' + version)), std::string::npos) << reason;
    EXPECT_NE(reason.find(why), std::string::npos) << reason;
    EXPECT_NE(reason.find("reads format 4"), std::string::npos) << reason;
    // Byte 8 is where the format number begins, right after the eight letters of "SIRENREC".
    EXPECT_EQ(ErrorOf(read)->offset, 8u);
  }
}

// A FIFO would hold the game, /dev/zero and a file of gigabytes would be read into memory whole:
// each is refused before it is read.
TEST(Recording, SomethingOtherThanARecordingFileIsRefusedBeforeItIsRead) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo.rec").c_str(), 0600), 0);
  {
    // The block closes the stream, which puts its bytes on disk before the file is resized.
    std::ofstream huge(dir / "huge.rec", std::ios::binary);
    // The right opening and format number, so that the size is the only thing here to object to.
    // The explicit length 2 keeps the zero byte.
    huge << "SIRENREC" << std::string("\x04\x00", 2);
  }
  // 3 * 2^30 is 3221225472, the number expected in the reason, against a limit of 2^28, which is
  // 268435456. The 64-bit type is needed because the shift would overflow an int.
  std::filesystem::resize_file(dir / "huge.rec", uint64_t{3} << 30);  // sparse: takes no room
  {
    std::ofstream other(dir / "other.rec", std::ios::binary);
    other << "PNG and more";
  }
  // 200 * 2^20 is 209715200 bytes, below the limit, so this file passes on size and is refused for
  // its opening bytes.
  std::filesystem::resize_file(dir / "other.rec", uint64_t{200} << 20);
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "fifo.rec").string(), "a FIFO, not a regular file"},
      {"/dev/zero", "a device, not a regular file"},
      {dir.path().string(), "a directory, not a regular file"},
      {(dir / "huge.rec").string(), "3221225472 bytes, more than the limit of 268435456 bytes"},
      {(dir / "other.rec").string(), "this is not a Siren City recording"},
      {(dir / "missing.rec").string(), "cannot be opened"},
  };
  for (const auto& [path, reason] : cases) {
    auto read = app::ReadRecording(path);
    ASSERT_TRUE(ErrorOf(read)) << path;
    EXPECT_NE(ErrorOf(read)->reason.find(reason), std::string::npos) << path << ": " << ErrorOf(read)->reason;
  }
}

TEST(Recording, AWriteTheMediumRefusesIsWarnedAboutOnceAndTheRecordingReportsIt) {
  app::RecordingWriter writer;
  // Linux lets /dev/full be opened but fails writes to it for lack of space, so open succeeds and
  // the trouble comes later.
  ASSERT_TRUE(writer.open("/dev/full", Sample().header));
  testing::internal::CaptureStderr();
  // Many calls with a frame that holds two events, so a warning for each refused write would show
  // up again and again.
  for (int i = 0; i < 20000; ++i) writer.frame(Sample().frames[1]);
  EXPECT_FALSE(writer.finish());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write the recording /dev/full"), std::string::npos) << err;
  // The search starts one character after the first "warning", so finding nothing means there is
  // no second one.
  EXPECT_EQ(err.find("warning", err.find("warning") + 1), std::string::npos) << "once: " << err;
}

}  // namespace
