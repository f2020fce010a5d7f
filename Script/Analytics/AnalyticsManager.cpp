/*
 * Turns game events into named log entries, each with one parameter pair or none, and passes them
 * all through Send. OnStart fills the shared slot if it is empty and keeps the object across scene
 * loads.
 */
#include "Script/Analytics/AnalyticsManager.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"

// The template can be defined here rather than in the header because it is private and its callers
// follow below.
template <class... Parameter>
void AnalyticsManager::Send(std::string_view event, Parameter... parameter) {
  try {
    engine::Analytics::logEvent(event, parameter...);
  } catch (const std::exception&) {
    // A lost event must not change the game.
  }
}

void AnalyticsManager::OnStart() {
  if (!Instant) Instant = this;
  engine::Objects::KeepAcrossLoads(gameObject());
}

void AnalyticsManager::GameStart(int Level) { Send("gameStart", "level", Level); }
void AnalyticsManager::GameEnd(int Level) { Send("gameEnd", "level", Level); }
void AnalyticsManager::BuyCar(int carNumber) { Send("buyCar", "carNumber", carNumber); }
void AnalyticsManager::WatchVideoInGame() { Send("watchVideoInGame"); }
void AnalyticsManager::WatchVideoInMenu() { Send("watchVideoInMenu"); }
