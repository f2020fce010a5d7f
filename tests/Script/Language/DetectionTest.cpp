// The first-launch language detection against a real web server on 127.0.0.1, run in the real
// start-up scene, which opens the menu after 3 s while the answer may still be on its way.
#include <gtest/gtest.h>

#include <thread>

#include "Script/Language/Language.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/platform/ThreadPool.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

using engine::Engine;
using test::LocalHttpServer;

namespace {

constexpr int kMenuScene = 1;

// One launch of the game, from the start-up scene, with the location service at `url`.
class Launch {
 public:
  // The store and the thread pool go in before the scene loads: start-up consults the stored
  // LanguageSet mark, and the lookup needs a worker thread. Without a store argument the engine
  // keeps its default one.
  explicit Launch(const std::string& url, std::unique_ptr<engine::PreferenceStore> store = nullptr) {
    if (store) engine_.setPrefs(std::move(store));
    engine_.addSystem(std::make_unique<engine::ThreadPool>());
    content::RegisterScenes(engine_, {.locationUrl = url});
    engine_.loadSceneNow(0);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  /// Runs frames until the detection has taken its answer (or a generous number of frames).
  void untilAnswered() {
    // The first frame runs unconditionally, because the count may still be zero before the
    // lookup's routine has started. The cap of 20000 frames, each with a 0.5 ms sleep, gives a
    // stuck lookup at least 10 s of real time before the loop gives up.
    for (int i = 0; i < 20000 && (i == 0 || engine_.world().routineCount() > 0); ++i) frame();
  }
  // The answer is taken to be in when no routine is left running in the world.
  bool answered() { return engine_.world().routineCount() == 0; }
  engine::PreferenceStore& prefs() { return engine_.prefs(); }
  // Looks for the key itself, because a stored 0 means english and the value alone would not show
  // whether anything was written.
  bool wrote(const std::string& key) { return prefs().all().contains(key); }
  Engine& engine() { return engine_; }

 private:
  void frame() {
    // Game time advances a fixed 1/60 s per frame whatever the real time, so 240 frames are 4 s of
    // game time but may take far less on the clock.
    engine_.frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::microseconds(500));  // lets the worker get on
  }
  Engine engine_;
};

LocalHttpServer::Handler Json(std::string body, int status = 200) {
  // The body and status are captured by value, since the server calls the handler after this
  // function has returned.
  return [body, status](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_content(body, "application/json");
  };
}

const char* kBrazil =
    R"({"status":"success","country":"Brazil","countryCode":"BR","region":"SP","city":"São Paulo","lat":-23.5,)"
    R"("lon":-46.6,"timezone":"America/Sao_Paulo","query":"203.0.113.7"})";

TEST(LanguageDetection, BrazilMarksTheAttemptAtOnceAndPicksPortugueseWhenTheAnswerArrives) {
  LocalHttpServer server(Json(kBrazil));
  // Held before the launch, so the answer cannot arrive before the checks on the waiting state.
  server.hold();
  Launch launch(server.url());
  launch.frames(1);
  EXPECT_EQ(launch.prefs().getInt("LanguageSet"), 1);
  ASSERT_TRUE(server.waitForRequests(1));
  // The game goes on while the answer is held: the menu opens after 3 s, the lookup still waits.
  launch.frames(240);
  EXPECT_EQ(launch.engine().currentScene(), kMenuScene);
  EXPECT_FALSE(launch.answered());
  // The menu writes the stored language back when it opens; the detection has written nothing.
  EXPECT_EQ(launch.prefs().getInt("Language"), 0);
  server.release();
  launch.untilAnswered();
  EXPECT_EQ(launch.prefs().getInt("Language"), 5);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(server.lastPath(), "/json/");
}

TEST(LanguageDetection, AnswersOutsideTheTableOrFailuresWriteNoLanguage) {
  // The body is valid JSON with a known country, so only its size can rule it out: 70 * 1024 =
  // 71680 bytes against a limit of 65536.
  std::string padded = R"({"countryCode":"BR","pad":")" + std::string(70 * 1024, 'x') + "\"}";
  struct Case {
    const char* name;
    LocalHttpServer::Handler answer;
  } cases[] = {
      {"US", Json(R"({"country":"United States","countryCode":"US"})")},
      {"JP", Json(R"({"country":"Japan","countryCode":"JP"})")},
      {"lower-case br", Json(R"({"country":"Brazil","countryCode":"br"})")},
      {"no countryCode", Json(R"({"status":"fail","message":"reserved range","query":"127.0.0.1"})")},
      {"countryCode not a string", Json(R"({"countryCode":76})")},
      {"not JSON", Json("BR")},
      {"HTML error page", Json("<html><body><h1>500 Internal Server Error</h1></body></html>", 500)},
      {"body over 64 KiB", Json(padded)},
      {"connection closed mid-answer",
       [](const httplib::Request&, httplib::Response& response) {
         // Announces 100 bytes but sends 20, which already form a complete JSON object naming BR.
         // The lookup must discard it because the transfer broke off, not because the text cannot
         // be parsed.
         response.set_content_provider(100, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
           sink.write(R"({"countryCode":"BR"})", 20);
           return false;
         });
       }},
  };
  for (auto& c : cases) {
    LocalHttpServer server(c.answer);
    Launch launch(server.url());
    // Frames stop as soon as the lookup ends. Running on past 3 s would open the menu, which
    // writes the language back and would make wrote() true whatever the detection did.
    launch.untilAnswered();
    EXPECT_TRUE(launch.answered()) << c.name;
    EXPECT_EQ(launch.prefs().getInt("LanguageSet"), 1) << c.name;
    EXPECT_FALSE(launch.wrote("Language")) << c.name;
    EXPECT_EQ(server.requests(), 1) << c.name;
  }

  // Here no connection is made at all, and the attempt still counts as used.
  Launch refused(test::RefusedUrl());
  refused.untilAnswered();
  EXPECT_TRUE(refused.answered());
  EXPECT_EQ(refused.prefs().getInt("LanguageSet"), 1);
  EXPECT_FALSE(refused.wrote("Language"));
}

TEST(LanguageDetection, AServiceThatNeverAnswersNeitherStopsTheGameNorDelaysQuitting) {
  LocalHttpServer server(Json(kBrazil));
  server.hold();  // until the server itself goes, after the game has quit
  {
    Launch launch(server.url());
    launch.frames(1);
    ASSERT_TRUE(server.waitForRequests(1));
    launch.frames(600);
    EXPECT_EQ(launch.engine().currentScene(), kMenuScene);
    // One frame before the wait and 600 after it make 601, so the game kept stepping through 10 s
    // of game time with the request pending.
    EXPECT_EQ(launch.engine().time().frames, 601u);
    EXPECT_EQ(launch.prefs().getInt("LanguageSet"), 1);
    EXPECT_EQ(launch.prefs().getInt("Language"), 0);  // only the menu's write-back of english
  }                                                   // quits with the request under way
}

TEST(LanguageDetection, LaterLaunchesSendNoRequestEvenWhenNoLanguageWasWritten) {
  test::TempDir dir;
  LocalHttpServer server(Json(R"({"countryCode":"GB"})"));
  {
    // The store is a file, so the LanguageSet mark survives this launch. GB has no entry in the
    // table, which leaves Language unwritten and shows that the mark alone holds back later
    // requests.
    Launch first(server.url(), engine::SqlitePreferenceStore::Open(dir / "prefs.db"));
    first.untilAnswered();
    EXPECT_FALSE(first.wrote("Language"));
  }
  for (int launch = 0; launch < 2; ++launch) {
    Launch later(server.url(), engine::SqlitePreferenceStore::Open(dir / "prefs.db"));
    // 240 frames are 4 s, long enough to pass through start-up into the menu.
    later.frames(240);
  }
  // The same server serves all three launches, so its total of one belongs to the first.
  EXPECT_EQ(server.requests(), 1);
}

TEST(LanguageDetection, ALateGermanAnswerOverwritesTheTurkishThePlayerChoseMeanwhile) {
  LocalHttpServer server(Json(R"({"country":"Germany","countryCode":"DE"})"));
  server.hold();
  Launch launch(server.url());
  launch.frames(1);
  ASSERT_TRUE(server.waitForRequests(1));
  // Stands in for the player's choice of Turkish, index 11, while the request is pending. The
  // detection does not compare against the current value when it writes, so the later German
  // answer, index 4, wins.
  launch.prefs().setInt("Language", 11);
  launch.frames(30);
  server.release();
  launch.untilAnswered();
  EXPECT_EQ(launch.prefs().getInt("Language"), 4);
}

TEST(LanguageDetection, WithoutWorkerThreadsTheLookupYieldsNothingAndWritesNoLanguage) {
  // Unlike Launch, this engine gets no ThreadPool. The lookup must then finish by itself, leaving
  // no routine waiting, and the attempt is still marked as made.
  Engine engine;
  content::RegisterScenes(engine, {.locationUrl = test::RefusedUrl()});
  engine.loadSceneNow(0);
  engine.run(2);
  EXPECT_EQ(engine.prefs().getInt("LanguageSet"), 1);
  EXPECT_FALSE(engine.prefs().all().contains("Language"));
  EXPECT_EQ(engine.world().routineCount(), 0u);
}

TEST(LanguageDetection, CountryCodesMapToTheirLanguagesExactly) {
  // Each row pairs a language index with its country codes. Index 0, english, has no row, because
  // a country without an entry yields -1 and no language is written.
  const std::vector<std::pair<int, std::vector<std::string>>> table = {
      {1, {"VN"}},
      {2, {"KR"}},
      {3, {"FR", "NE", "CG"}},
      {4, {"DE"}},
      {5, {"PT", "BR", "AO", "MZ"}},
      {6, {"CN", "TW", "HK"}},
      {7, {"IN"}},
      {8, {"RU"}},
      {9, {"ID"}},
      {10, {"ES", "MX", "AR", "CO", "CL", "PE", "VE", "EC", "BO", "DO", "GT", "HN"}},
      {11, {"TR"}},
  };
  for (const auto& [index, codes] : table) {
    for (const auto& code : codes) EXPECT_EQ(Language::LanguageOfCountry(code), index) << code;
  }
  // Codes must match whole and in upper case: "br", " BR" and "BRA" all fail. Canada, Belgium and
  // Switzerland also yield -1, although French is spoken in all three.
  for (const char* other : {"US", "GB", "JP", "CA", "BE", "CH", "br", "Br", " BR", "BRA", "", "Unknown"}) {
    EXPECT_EQ(Language::LanguageOfCountry(other), -1) << other;
  }
}

}  // namespace
