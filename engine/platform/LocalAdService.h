#pragma once
// The ad service of a desktop build. It answers a few frames after each request, and its ads are a
// full-screen card promoting the game's own cars, which the UI draws from card(). While the card is
// up the engine is suspended, as a phone app is while an ad covers it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AdService.h"

namespace engine {

enum class AdKind { Interstitial, Rewarded };

/// The card covering the game while an ad shows.
struct AdCard {
  AdKind kind = AdKind::Interstitial;
  std::string placement;
  /// Until the card may be closed: an interstitial's wait, or the rest of a rewarded video.
  float secondsLeft = 0.0f;
  /// The close button is shown and close() takes effect.
  bool closable = false;
};

/// What the local ad service does, so that every failure path runs for real.
struct LocalAdSettings {
  bool supported = true;
  bool failInitialization = false;
  bool failLoads = false;
  bool failShows = false;
  /// Closes the card as soon as it may be closed: a headless run has nobody to press the button.
  bool closeItself = false;
};

class LocalAdService : public AdService {
 public:
  /// Initialisation and loads take this many frames; show answers arrive at the next frame.
  static constexpr int kReplyFrames = 3;
  static constexpr float kInterstitialSeconds = 3.0f;
  static constexpr float kRewardedSeconds = 5.0f;

  explicit LocalAdService(LocalAdSettings settings = {}) : settings_(settings) {}

  void initialize(const std::string& gameId, bool testMode, AdListener& listener) override;
  bool isInitialized() const override { return initialized_; }
  bool isSupported() const override { return settings_.supported; }
  void load(const std::string& placement, AdListener& listener) override;
  /// A placement whose name starts with "Rewarded" is a rewarded video, any other an interstitial.
  void show(const std::string& placement, AdListener& listener) override;
  void forget(const AdListener& listener) override;
  /// Counts the card down in wall time and delivers the answers that are due.
  void unscaledFrame(float realDelta) override;

  /// The card covering the game, or nullptr when none is up.
  const AdCard* card() const { return card_ ? &*card_ : nullptr; }
  /// The player tapped the card.
  void click();
  /// The player pressed close; ignored while the card may not be closed yet.
  void close();

  /// The identifier and test mode of the last initialisation request.
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  /// Whether the placement holds a loaded ad.
  bool isReady(std::string_view placement) const { return ready_.contains(placement); }
  /// How often the placement was asked to load, or to show, in this run.
  int loadRequests(std::string_view placement) const;
  int showRequests(std::string_view placement) const;

 private:
  struct Reply {
    uint64_t dueFrame;
    AdListener* listener;          // nullptr once forgotten
    std::function<void()> effect;  // the service's own change, made even if forgotten
    std::function<void(AdListener&)> answer;
  };

  void reply(AdListener* listener, int frames, std::function<void(AdListener&)> answer,
             std::function<void()> effect = {});
  void refuseShow(const std::string& placement, AdListener& listener, AdError error, const std::string& message);
  void countDown(float realDelta);
  void deliverDue();

  LocalAdSettings settings_;
  bool initialized_ = false;
  std::string gameId_;
  bool testMode_ = false;
  std::set<std::string, std::less<>> ready_;
  std::map<std::string, int, std::less<>> loadRequests_;
  std::map<std::string, int, std::less<>> showRequests_;
  std::optional<AdCard> card_;
  double cardShownFor_ = 0.0;
  double cardLength_ = 0.0;
  AdListener* cardListener_ = nullptr;
  uint64_t frame_ = 0;
  std::vector<Reply> replies_;
  std::vector<Reply> due_;
};

}  // namespace engine
