#include "engine/ui/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Animator::addState(std::string state, AnimationClip clip) { states_[std::move(state)] = clip; }

void Animator::play(const std::string& state) {
  const auto it = states_.find(state);
  if (it == states_.end()) {
    LogWarning("animator on " + gameObject().name() + " has no state \"" + state + "\"");
    return;
  }
  if (!hasRestPose_) {
    if (RectTransform* rt = gameObject().getComponent<RectTransform>()) {
      restPosition_ = rt->anchoredPosition;
      restScale_ = rt->scale;
      hasRestPose_ = true;
    }
  }
  state_ = state;
  playing_ = &it->second;
  elapsed_ = 0.0f;
  apply(0.0f);
}

void Animator::advance(float dt) {
  if (!playing_) return;
  elapsed_ += dt;
  const float length = playing_->length;
  apply(length > 0.0f ? Clamp01(elapsed_ / length) : 1.0f);
  if (elapsed_ >= length) playing_ = nullptr;  // the end state stays applied
}

void Animator::apply(float t) {
  const AnimationClip& clip = *playing_;
  if (clip.alpha) alpha_ = Lerp(clip.alpha->from, clip.alpha->to, t);
  RectTransform* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return;
  if (clip.position) rt->anchoredPosition = glm::mix(clip.position->from, clip.position->to, t);
  if (clip.scale) rt->scale = glm::mix(clip.scale->from, clip.scale->to, t);
}

void Animator::rest() {
  playing_ = nullptr;
  alpha_ = 1.0f;
  if (!hasRestPose_) return;
  if (RectTransform* rt = gameObject().getComponent<RectTransform>()) {
    rt->anchoredPosition = restPosition_;
    rt->scale = restScale_;
  }
}

void Animator::OnEnable() {
  rest();
  if (UiSystem* ui = UiSystem::current()) ui->add(*this);
}

void Animator::OnDisable() {
  if (UiSystem* ui = UiSystem::current()) ui->remove(*this);
}

}  // namespace engine
