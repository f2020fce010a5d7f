/*
 * Stands in for an ad network inside the process. Each request becomes a queued Reply stamped with
 * the frame it falls due, which deliverDue() runs later, so a listener is not called back from
 * within initialize(), load() or show(). A load fills ready_; show() spends that entry to put up
 * card_ and suspend the engine; countDown() makes the card closable, and close() takes it down and
 * resumes the engine. unscaledFrame() drives both the countdown and the answers, so neither
 * advances without it. Listeners are held as raw pointers, so one that is going away must be
 * passed to forget() first.
 */
#include "engine/platform/LocalAdService.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Engine.h"

namespace engine {

namespace {
constexpr int kShowReplyFrames = 1;
// Summing frame times in floating point may fall a hair short of the card's length.
constexpr double kCountdownTolerance = 1e-6;

// Looks up without inserting, so a placement that was never asked for counts as 0 and the map
// stays unchanged.
int CountOf(const std::map<std::string, int, std::less<>>& counts, std::string_view placement) {
  auto it = counts.find(placement);
  return it == counts.end() ? 0 : it->second;
}
}  // namespace

void LocalAdService::initialize(const std::string& gameId, bool testMode, AdListener& listener) {
  gameId_ = gameId;
  testMode_ = testMode;
  if (!settings_.supported) {
    reply(&listener, kReplyFrames,
          [](AdListener& l) { l.onInitializationFailed(AdError::NotSupported, "ads are not supported here"); });
  } else if (settings_.failInitialization) {
    reply(&listener, kReplyFrames,
          [](AdListener& l) { l.onInitializationFailed(AdError::ServiceFailed, "initialisation refused"); });
  } else {
    // initialized_ flips in the effect, just before the callback, so a load or show asked for in
    // the meantime is still refused.
    reply(
        &listener, kReplyFrames, [](AdListener& l) { l.onInitializationComplete(); }, [this] { initialized_ = true; });
  }
}

void LocalAdService::load(const std::string& placement, AdListener& listener) {
  ++loadRequests_[placement];
  // Copies the strings into the answer, which runs frames later, when the caller's arguments may
  // be gone.
  auto fail = [placement](AdError error, const std::string& message) {
    return [=](AdListener& l) { l.onAdFailedToLoad(placement, error, message); };
  };
  // The state is judged when the load is asked for, not when its answer goes out: a load requested
  // one frame before initialisation completes still fails.
  if (!initialized_) {
    reply(&listener, kReplyFrames, fail(AdError::NotInitialized, "the ad service is not initialised"));
  } else if (settings_.failLoads) {
    reply(&listener, kReplyFrames, fail(AdError::ServiceFailed, "no ad to fill " + placement));
  } else {
    reply(
        &listener, kReplyFrames, [placement](AdListener& l) { l.onAdLoaded(placement); },
        [this, placement] { ready_.insert(placement); });
  }
}

void LocalAdService::show(const std::string& placement, AdListener& listener) {
  ++showRequests_[placement];
  // The refusals all come before ready_ is touched, so a refused show leaves a loaded ad in place
  // for another try.
  if (!initialized_) return refuseShow(placement, listener, AdError::NotInitialized, "not initialised");
  if (card_) return refuseShow(placement, listener, AdError::AlreadyShowing, "another ad is showing");
  if (!isReady(placement)) return refuseShow(placement, listener, AdError::NotReady, placement + " is not loaded");
  if (settings_.failShows) return refuseShow(placement, listener, AdError::ServiceFailed, "the ad could not play");

  // A loaded ad plays once; the placement needs a new load afterwards.
  ready_.erase(placement);
  AdKind kind = placement.starts_with("Rewarded") ? AdKind::Rewarded : AdKind::Interstitial;
  cardLength_ = kind == AdKind::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
  cardShownFor_ = 0.0;
  card_ = AdCard{kind, placement, static_cast<float>(cardLength_), false};
  cardListener_ = &listener;
  Engine::current().setSuspended(true);
  reply(&listener, kShowReplyFrames, [placement](AdListener& l) { l.onShowStart(placement); });
}

void LocalAdService::refuseShow(const std::string& placement, AdListener& listener, AdError error,
                                const std::string& message) {
  reply(&listener, kShowReplyFrames, [=](AdListener& l) { l.onShowFailure(placement, error, message); });
}

void LocalAdService::click() {
  if (!card_) return;
  reply(cardListener_, kShowReplyFrames, [placement = card_->placement](AdListener& l) { l.onShowClick(placement); });
}

void LocalAdService::close() {
  if (!card_ || !card_->closable) return;
  // Taken out before reset() destroys the card. The engine resumes at once, while onShowComplete
  // follows at the next frame.
  std::string placement = std::move(card_->placement);
  card_.reset();
  Engine::current().setSuspended(false);
  reply(cardListener_, kShowReplyFrames,
        [placement](AdListener& l) { l.onShowComplete(placement, ShowCompletion::Completed); });
  cardListener_ = nullptr;
}

void LocalAdService::forget(const AdListener& listener) {
  // due_ is searched too, since a callback may forget a listener while deliverDue() is walking
  // that list. Entries are blanked, not erased, which keeps that walk valid.
  for (auto* list : {&replies_, &due_}) {
    for (Reply& r : *list) {
      if (r.listener == &listener) r.listener = nullptr;
    }
  }
  if (cardListener_ == &listener) cardListener_ = nullptr;
}

int LocalAdService::loadRequests(std::string_view placement) const { return CountOf(loadRequests_, placement); }
int LocalAdService::showRequests(std::string_view placement) const { return CountOf(showRequests_, placement); }

void LocalAdService::unscaledFrame(float realDelta) {
  ++frame_;
  countDown(realDelta);
  deliverDue();
}

void LocalAdService::countDown(float realDelta) {
  if (!card_ || card_->closable) return;
  cardShownFor_ += realDelta;
  card_->secondsLeft = static_cast<float>(std::max(cardLength_ - cardShownFor_, 0.0));
  card_->closable = cardShownFor_ + kCountdownTolerance >= cardLength_;
  if (card_->closable && settings_.closeItself) close();
}

void LocalAdService::reply(AdListener* listener, int frames, std::function<void(AdListener&)> answer,
                           std::function<void()> effect) {
  replies_.push_back({frame_ + static_cast<uint64_t>(frames), listener, std::move(effect), std::move(answer)});
}

void LocalAdService::deliverDue() {
  if (replies_.empty()) return;
  // Answers asked for by a callback wait for a later frame, so the due ones leave the queue first.
  auto later =
      std::stable_partition(replies_.begin(), replies_.end(), [this](const Reply& r) { return r.dueFrame <= frame_; });
  // The stable partition keeps request order: at frame 7, replies due at 7, 9 and 6 leave the
  // first and third in due_, in that order, and the second queued.
  due_.assign(std::make_move_iterator(replies_.begin()), std::make_move_iterator(later));
  replies_.erase(replies_.begin(), later);
  for (Reply& r : due_) {
    // The effect goes first so that a listener told onAdLoaded already finds isReady() true and
    // can call show() right there.
    if (r.effect) r.effect();
    if (r.listener) r.answer(*r.listener);
  }
  due_.clear();
}

}  // namespace engine
