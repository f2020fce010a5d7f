#pragma once
// The full-screen card of the desktop's ad service: a promotion of the garage's cars with the
// time left and a close button, which the back key works too once the card may be closed. The engine is suspended under
// it, so it lives in the unscaled and drawing phases, not in a script.
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/platform/Input.h"

namespace engine {
class Button;
class GameObject;
class Image;
class LocalAdService;
class Text;
}  // namespace engine

namespace content {

class AdCard : public engine::System {
 public:
  /// Shows, updates and hides the card as the ad service's card comes and goes.
  void unscaledFrame(float realDelta) override;
  /// The card's root while it exists (tests).
  engine::GameObject* root() const { return root_.get(); }

 private:
  void build();
  void refresh(engine::LocalAdService& service);

  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> closeButton_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Text> reward_;
  engine::Ref<engine::Text> carName_;
  engine::Ref<engine::Text> heading_;
  engine::Ref<engine::Text> closeCaption_;
  engine::Ref<engine::Image> paint_;
  int shownSecond_ = -1;
  int language_ = -1;
  engine::InputDevice device_ = engine::InputDevice::Pointer;
  int promoted_ = 0;
};

}  // namespace content
