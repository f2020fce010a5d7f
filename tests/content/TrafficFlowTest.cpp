// Three minutes of the real city's traffic: every live traffic car keeps moving along its route,
// waiting at junctions and queueing, but never standing for good.
#include <gtest/gtest.h>

#include <map>

#include "Script/AI/NpcCar.h"
#include "Script/AI/NpcController.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"

namespace {

TEST(TrafficFlow, EveryLiveTrafficCarKeepsMovingForThreeMinutes) {
  engine::Engine engine;
  content::AddEngineSystems(engine, true);
  content::RegisterScenes(engine, {.locationUrl = "http://127.0.0.1:9"});
  engine.prefs().setInt("LanguageSet", 1);
  engine.prefs().setInt("GameType", 7);  // neither mode: no police, so the traffic is alone with the player
  engine.loadSceneNow(3);
  engine.run(2);
  NpcController* controller = engine.world().findComponent<NpcController>();
  ASSERT_NE(controller, nullptr);
  // The live ones: switched on by the controller near the player.
  auto liveCars = [&] {
    std::vector<NpcCar*> cars;
    for (auto& npc : controller->NPCs) {
      if (!npc || !npc->activeInHierarchy()) continue;
      if (auto* car = npc->getComponent<NpcCar>()) cars.push_back(car);
    }
    return cars;
  };

  constexpr int kWindowSeconds = 30;
  std::map<const NpcCar*, engine::Vec3> lastSeen;
  int checked = 0, moving = 0, waitsSeen = 0;
  for (int window = 0; window < 180 / kWindowSeconds; ++window) {
    for (int frame = 0; frame < kWindowSeconds * 60; ++frame) {
      engine.frame(1.0f / 60.0f);
      if (frame % 30 == 0) {
        for (NpcCar* car : liveCars()) waitsSeen += car->wait ? 1 : 0;
      }
    }
    for (NpcCar* car : liveCars()) {
      engine::Vec3 now = car->transform().position();
      auto seen = lastSeen.find(car);
      if (seen != lastSeen.end() && !car->Death) {
        ++checked;
        if (engine::Distance(seen->second, now) > 5.0f) {
          ++moving;
        } else {
          ADD_FAILURE() << car->gameObject().name() << " stood " << kWindowSeconds << " s near (" << now.x << ", "
                        << now.z << "), Stop " << car->Stop << ", wait " << car->wait;
        }
      }
      lastSeen[car] = now;
    }
  }
  RecordProperty("windows_checked", checked);
  RecordProperty("stop_line_waits_seen", waitsSeen);
  EXPECT_GT(checked, 20) << "too few live traffic cars were near the player to judge";
  EXPECT_EQ(moving, checked);
  EXPECT_GT(waitsSeen, 0) << "cars wait at the stop lines";
}

}  // namespace
