/*
 * Loads and shows two kinds of advertisement and pays coins when a rewarded one completes. OnStart
 * initializes the service with this object as listener; the initialization callback loads both
 * placements, and each completed show requests its placement again for the next time. The methods
 * that name a placement for loading and showing also recognise it on completion, so the names have
 * to agree across all three. OnDestroy makes the service forget this listener.
 */
#include "Script/Ad/AdManager.h"

#include "Script/Records/Achievements.h"
#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

using engine::Prefs;
using engine::RuntimePlatform;

namespace {
constexpr int kRewardCoins = 20;
}  // namespace

// The identifiers come from the build settings SIREN_AD_GAME_ID_ANDROID and SIREN_AD_GAME_ID_IOS.
AdManager::AdManager() : _androidGameID(SIREN_AD_GAME_ID_ANDROID), _iOSGameID(SIREN_AD_GAME_ID_IOS) {}

std::string AdManager::GameIDOn(RuntimePlatform platform) const {
  // Every platform other than Android gets the iOS identifier.
  return platform == RuntimePlatform::Android ? _androidGameID : _iOSGameID;
}

std::string AdManager::RewardedPlacementOn(RuntimePlatform platform) {
  return platform == RuntimePlatform::Android ? "Rewarded_Android" : "Rewarded_iOS";
}

std::string AdManager::InterstitialPlacementOn(RuntimePlatform platform) {
  return platform == RuntimePlatform::Android ? "Interstitial_Android" : "Interstitial_iOS";
}

void AdManager::OnStart() {
  // A filled slot is left alone, so a second manager does not replace the first.
  if (!Instant) Instant = this;
  engine::Objects::KeepAcrossLoads(gameObject());
  engine::AdService* service = Service();
  if (service && !service->isInitialized() && service->isSupported()) {
    service->initialize(GameID(), false, *this);
  }
}

void AdManager::OnDestroy() {
  if (engine::AdService* service = Service()) service->forget(*this);
}

void AdManager::ShowAd() {
  if (engine::Random::Range(0, 2) != 0) return;
  if (engine::AdService* service = Service()) service->show(InterstitialPlacement(), *this);
}

void AdManager::ShowRewardedAd() {
  if (engine::AdService* service = Service()) service->show(RewardedPlacement(), *this);
}

void AdManager::onInitializationComplete() {
  Service()->load(RewardedPlacement(), *this);
  Service()->load(InterstitialPlacement(), *this);
}

void AdManager::onShowComplete(std::string_view placement, engine::ShowCompletion) {
  // Any completion pays, whatever state the service reports.
  if (placement == RewardedPlacement()) {
    // The balance and the achievements are committed as one group, and the saturating sum keeps a
    // balance near the integer limit from overflowing.
    Prefs::Group([] {
      Prefs::SetInt(kKeyCoinNumber, engine::SaturatingAdd(Prefs::GetInt(kKeyCoinNumber), kRewardCoins));
      if (Achievements* achievements = Achievements::Instant.get()) {
        achievements->CoinsEarned(kRewardCoins);
        achievements->RewardedVideoWatched();
      }
    });
    Service()->load(RewardedPlacement(), *this);
  }
  if (placement == InterstitialPlacement()) Service()->load(InterstitialPlacement(), *this);
}

engine::AdService* AdManager::Service() { return engine::Engine::current().system<engine::AdService>(); }
