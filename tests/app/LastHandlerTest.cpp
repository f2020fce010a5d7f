// No exception leaves the game uncaught: a content file's problem ends it with status 2, anything
// else with one line and status 70, never a core dump.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "app/LastHandler.h"
#include "content/City.h"
#include "content/Tuning.h"

namespace {

// Compares the returned status and the whole of stderr, so a lost newline or a second line fails a
// case too.
TEST(LastHandler, EachKindOfEndGetsItsStatusAndOneLine) {
  struct Case {
    const char* what;
    std::function<int()> run;
    int status;
    std::string line;  // "" when nothing is said
  };
  // The throwing lambdas spell out their int return: a body that only throws would deduce void,
  // which std::function<int()> does not accept. The thrown 42 has no what() to quote, hence the
  // fixed wording.
  const Case cases[] = {
      {"a run that ends", [] { return 1; }, 1, ""},
      {"a content file", []() -> int { throw content::ContentError("tuning.json: garage[1].torque: missing"); }, 2,
       "siren-city: tuning.json: garage[1].torque: missing\n"},
      {"the city map", []() -> int { throw content::CityMapError("city.map:3:2: unknown map character 'x'"); }, 2,
       "siren-city: the city map cannot be read: city.map:3:2: unknown map character 'x'\n"},
      {"a fault", []() -> int { throw std::logic_error("basic_string: construction from null is not valid"); }, 70,
       "siren-city: internal error: basic_string: construction from null is not valid\n"},
      {"no exception type at all", []() -> int { throw 42; }, 70,
       "siren-city: internal error: an exception of unknown type\n"},
  };
  for (const Case& c : cases) {
    // Capture restarts for each case, so one case's line cannot count towards the next.
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunGuarded(c.run), c.status) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.what;
  }
}

// An exception that leaves a thread's function goes to std::terminate, and no catch around join()
// would see it.
TEST(LastHandlerDeathTest, AnExceptionLeavingAThreadEndsTheGameWithSeventy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in a child process, so the installed handler never reaches the other tests.
  EXPECT_EXIT(
      {
        app::InstallLastHandler();
        std::thread([] { throw std::runtime_error("lost on a worker"); }).join();
      },
      testing::ExitedWithCode(70), "siren-city: internal error: lost on a worker");
}

}  // namespace
