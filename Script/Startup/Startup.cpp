/*
 * Updates the stored launch count and defaults, sets the frame pacing, then loads the menu through
 * a delayed call.
 */
#include "Script/Startup/Startup.h"

#include "Script/Records/Leaderboard.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/platform/Application.h"

using engine::Application;
using engine::Prefs;

namespace {
constexpr float kLoadingSeconds = 3.0f;
}  // namespace

void Startup::OnCreate() { Application::setSleepTimeout(Application::kNeverSleep); }

void Startup::OnStart() {
  // Must come before the count goes up: a count of 0 marks the first launch, and later launches
  // keep the stored volume.
  if (Prefs::GetInt(kKeyGameOpen) == 0) Prefs::SetFloat(kKeyGameVolume, 1.0f);
  // Stays at the largest int instead of overflowing.
  Prefs::SetInt(kKeyGameOpen, engine::SaturatingAdd(Prefs::GetInt(kKeyGameOpen), 1));
  // A store from before the leaderboard keeps its best results there too.
  Leaderboard::SeedFromRecords();
  Application::setVSyncCount(0);
  Application::setTargetFrameRate(60);
  invoke<&Startup::StartGame>(kLoadingSeconds);
}

void Startup::StartGame() { engine::Scenes::Load(kSceneMenu); }
