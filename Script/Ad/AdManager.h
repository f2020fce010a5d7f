#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Application.h"

// The shared link to the ad service: keeps one interstitial and one rewarded video loaded, shows
// the interstitial on one exit from a game in two, and pays 20 coins for each completed video.
class AdManager : public engine::Behaviour, public engine::AdListener {
 public:
  static inline engine::Ref<AdManager> Instant;

 private:
  const std::string _androidGameID;
  const std::string _iOSGameID;

 public:
  AdManager();

  std::string GameID() const { return GameIDOn(engine::Application::platform()); }
  std::string RewardedPlacement() const { return RewardedPlacementOn(engine::Application::platform()); }
  std::string InterstitialPlacement() const { return InterstitialPlacementOn(engine::Application::platform()); }
  std::string GameIDOn(engine::RuntimePlatform platform) const;
  static std::string RewardedPlacementOn(engine::RuntimePlatform platform);
  static std::string InterstitialPlacementOn(engine::RuntimePlatform platform);

  void OnStart() override;
  void OnDestroy() override;

  void ShowAd();
  void ShowRewardedAd();

  void onInitializationComplete() override;
  void onShowComplete(std::string_view placement, engine::ShowCompletion completion) override;

 private:
  static engine::AdService* Service();
};
