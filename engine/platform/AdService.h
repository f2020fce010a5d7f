#pragma once
// The device's advertising service: initialised once with the game's identifier, it loads named
// placements (ad slots) and shows them over the game. Every answer arrives later, on the main thread,
// through the listener passed with the request.
#include <string>
#include <string_view>

#include "engine/core/System.h"

namespace engine {

enum class AdError { NotSupported, NotInitialized, NotReady, AlreadyShowing, ServiceFailed };

/// How a show ended: watched to the end, closed early, or the service could not tell.
enum class ShowCompletion { Completed, Skipped, Unknown };

/// Answers of the ad service. A listener overrides the ones it cares about.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void onInitializationComplete() {}
  virtual void onInitializationFailed(AdError /*error*/, std::string_view /*message*/) {}
  virtual void onAdLoaded(std::string_view /*placement*/) {}
  virtual void onAdFailedToLoad(std::string_view /*placement*/, AdError /*error*/, std::string_view /*message*/) {}
  virtual void onShowFailure(std::string_view /*placement*/, AdError /*error*/, std::string_view /*message*/) {}
  virtual void onShowStart(std::string_view /*placement*/) {}
  virtual void onShowClick(std::string_view /*placement*/) {}
  virtual void onShowComplete(std::string_view /*placement*/, ShowCompletion /*completion*/) {}
};

class AdService : public System {
 public:
  /// Starts the service for `gameId`; test mode asks for test ads only.
  virtual void initialize(const std::string& gameId, bool testMode, AdListener& listener) = 0;
  virtual bool isInitialized() const = 0;
  /// Whether this device can show ads at all.
  virtual bool isSupported() const = 0;
  /// Fetches an ad for the placement so that a later show can start at once.
  virtual void load(const std::string& placement, AdListener& listener) = 0;
  /// Shows the placement's loaded ad over the game.
  virtual void show(const std::string& placement, AdListener& listener) = 0;
  /// Drops every answer still due to `listener`; call it before the listener goes away.
  virtual void forget(const AdListener& listener) = 0;
};

}  // namespace engine
