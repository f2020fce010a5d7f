#include "Script/Startup/Startup.h"

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

using engine::Application;
using engine::Prefs;

namespace {
constexpr int kMenuScene = 1;
constexpr float kLoadingSeconds = 3.0f;
}  // namespace

void Startup::OnCreate() { Application::setSleepTimeout(Application::kNeverSleep); }

void Startup::OnStart() {
  if (Prefs::GetInt("GameOpen") == 0) Prefs::SetFloat("GameVolume", 1.0f);
  Prefs::SetInt("GameOpen", Prefs::GetInt("GameOpen") + 1);
  Application::setVSyncCount(0);
  Application::setTargetFrameRate(60);
  invoke<&Startup::StartGame>(kLoadingSeconds);
}

void Startup::StartGame() { engine::Scenes::Load(kMenuScene); }
