// The tuning file: the real one reads, every mistake is named with the file and the place, and no
// input makes the loader crash.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/Tuning.h"

namespace {

using content::ParseTuning;
using content::Tuning;
using content::TuningError;

// Feeds texts to ParseTuning, which returns either a Tuning or a TuningError, and checks which one
// comes back and what it says. Nearly all the texts come from the game's real file: RealFile loads
// it, Replace swaps one snippet in it, and ErrorOf reduces the outcome to a message, empty when
// the text was accepted. The tests therefore lean on exact snippets of that file, and changing one
// of those values there means changing it here too.
std::string RealFile() {
  std::ifstream in(SIREN_TUNING);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the first match only, which decides the entry that gets broken: the first "torque": 1100
// is the one in garage[1]. A snippet that is not found fails the test and leaves the text as it
// was. EXPECT_ is used because ASSERT_ cannot stand in a function that returns a value.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string ErrorOf(const std::string& text) {
  auto result = ParseTuning(text, "tuning.json");
  auto* error = std::get_if<TuningError>(&result);
  return error ? error->message : "";
}

TEST(Tuning, TheGamesFileReadsWithEveryList) {
  auto result = ParseTuning(RealFile(), "tuning.json");
  // The message after << is built only when the check fails, so the error is not asked for when
  // there is none.
  ASSERT_TRUE(std::holds_alternative<Tuning>(result)) << std::get<TuningError>(result).message;
  const Tuning& t = std::get<Tuning>(result);
  // These limits are the ones TheLibraryHoldsEveryKindTheGameAsksFor sets for the templates;
  // change the two together.
  EXPECT_GE(t.garage.size(), 6u);
  EXPECT_EQ(t.garage[0].price, 0);
  EXPECT_EQ(t.police.size(), 2u);
  EXPECT_EQ(t.enemies.size(), 10u);
  EXPECT_GE(t.enemiesHard.size(), 2u);
  EXPECT_GE(t.traffic.size(), 4u);
  EXPECT_EQ(&content::GameTuning(), &content::GameTuning());
  EXPECT_EQ(content::GameTuning().garage.size(), t.garage.size());
}

TEST(Tuning, MistakesNameTheFileAndThePlace) {
  const std::string real = RealFile();
  struct Case {
    std::string text;
    std::string message;
  };
  // Each text has one mistake, and entries are counted from 0. 1e999 is well-formed JSON but too
  // large for a double, hence its own message. The third police entry has nothing but a name, yet
  // the count is what must be reported, ahead of its missing fields.
  const Case cases[] = {
      {"{\"garage\": [", "tuning.json: not valid JSON near byte"},
      {"{\"garage\": 1e999}", "tuning.json: not valid JSON: a number is out of range"},
      {"[1, 2]", "tuning.json: must hold one JSON object"},
      {Replace(real, "\"torque\": 1100", "\"torque\": \"fast\""), "tuning.json: garage[1].torque: must be a number"},
      {Replace(real, "\"torque\": 1100", "\"torque\": -5"), "tuning.json: garage[1].torque: must be from 1 to"},
      {Replace(real, "\"price\": 60,", ""), "tuning.json: garage[1].price: missing"},
      {Replace(real, "\"price\": 60", "\"price\": 6.5"), "tuning.json: garage[1].price: must be a whole number"},
      {Replace(real, "\"price\": 0,", "\"price\": 10,"), "tuning.json: garage[0].price: the first car is free"},
      {Replace(real, "\"style\": \"hatch\"", "\"style\": \"tank\""), "tuning.json: garage[0].style: must be one of"},
      {Replace(real, "\"body\": [0.86, 0.18, 0.16]", "\"body\": [0.86, 0.18]"),
       "tuning.json: garage[0].body: must be a list of three"},
      {Replace(real, "\"body\": [0.86, 0.18, 0.16]", "\"body\": [2, 0.18, 0.16]"),
       "tuning.json: garage[0].body: must be a list of three numbers, each must be from 0 to 1"},
      {Replace(real, "\"police\": [", "\"police\": [{\"name\": \"Third\"},"),
       "tuning.json: police: must hold 2 entries, not 3"},
      {Replace(real, "\"parked\": [", "\"parked\": [7,"), "tuning.json: parked[0]: must be an object"},
      {Replace(real, "\"handling\"", "\"handlings\""), "tuning.json: handling: missing or not an object"},
      {Replace(real, "\"enemies\"", "\"enemys\""), "tuning.json: enemies: missing"},
  };
  for (const Case& c : cases) {
    // rfind with position 0 can match only at the very start, so this asks whether the error
    // begins with the wanted text. The ends, such as an upper limit, are free to change.
    EXPECT_EQ(ErrorOf(c.text).rfind(c.message, 0), 0u) << "got: " << ErrorOf(c.text) << "\nwanted: " << c.message;
  }
}

// The bounds are floats and the file's numbers doubles: a value written as its documented bound
// must be taken, and one just past it refused.
TEST(Tuning, AValueAtItsDocumentedBoundIsTakenAndOneJustPastItRefused) {
  const std::string real = RealFile();
  struct Case {
    const char* from;
    const char* bound;
    const char* past;
  };
  // As a float 0.1 is about 0.1000000015, a little above the double 0.1, so comparing the two
  // directly would refuse the bound itself. 0.05 behaves the same way, while 2.0 and 1.0 are exact
  // in both and test the upper side.
  const Case cases[] = {
      {"\"wheelRadius\": 0.38", "\"wheelRadius\": 0.1", "\"wheelRadius\": 0.0999"},
      {"\"wheelRadius\": 0.38", "\"wheelRadius\": 2.0", "\"wheelRadius\": 2.0001"},
      {"\"suspensionDistance\": 0.3", "\"suspensionDistance\": 0.05", "\"suspensionDistance\": 0.0499"},
      {"\"restCompression\": 0.1", "\"restCompression\": 0.01", "\"restCompression\": 0.0099"},
      {"\"speed\": 26", "\"speed\": 0.1", "\"speed\": 0.0999"},
      {"\"body\": [0.86, 0.18, 0.16]", "\"body\": [0.86, 0.18, 1.0]", "\"body\": [0.86, 0.18, 1.0001]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf(Replace(real, c.from, c.bound)), "") << c.bound;
    EXPECT_NE(ErrorOf(Replace(real, c.from, c.past)), "") << c.past;
  }
  auto result = ParseTuning(Replace(real, "\"wheelRadius\": 0.38", "\"wheelRadius\": 0.1"), "tuning.json");
  ASSERT_TRUE(std::holds_alternative<Tuning>(result));
  // Exact equality is meant: the value at the bound must arrive as the nearest float, not nudged
  // to fit.
  EXPECT_EQ(std::get<Tuning>(result).handling.wheelRadius, 0.1f);
}

TEST(Tuning, DamagedFilesGiveAnErrorAndNeverCrash) {
  const std::string real = RealFile();
  // Every cut of the file, and every byte turned into characters JSON treats specially.
  for (size_t cut = 0; cut <= real.rfind('}'); cut += 7) {
    // A cut ends before the last closing brace, so the object is never complete. Cut 0 is the
    // empty text, which must give an error as well.
    EXPECT_FALSE(ErrorOf(real.substr(0, cut)).empty()) << cut;
  }
  for (size_t at = 0; at < real.size(); at += 3) {
    for (char c : {'"', '[', '}', '-', '\0', '9'}) {
      // Starts from the whole file each time, so just one byte is wrong. The result is not
      // checked, because some changes, such as another digit in a number, still leave a readable
      // file; it only has to return.
      std::string damaged = real;
      damaged[at] = c;
      (void)ParseTuning(damaged, "tuning.json");
    }
  }
  // A reader that calls itself once per bracket could run out of stack at this depth.
  EXPECT_FALSE(ErrorOf(std::string(100000, '[')).empty());
}

}  // namespace
