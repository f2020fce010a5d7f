#pragma once
// The vehicles' tuning, read from assets/tuning.json so that balancing needs no rebuild.
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace content {

/// The low-poly body a vehicle is built with.
enum class CarStyle { Hatch, Coupe, Pickup, Van, Sport };

/// Suspension and tyres shared by every garage car; spring and damper follow each car's mass.
struct Handling {
  float wheelRadius = 0.38f;
  float suspensionDistance = 0.3f;
  float restCompression = 0.1f;  ///< how far the springs sink under the car's weight
  float damping = 0.6f;          ///< share of critical damping
  float forwardGrip = 1.2f;
  float sideGrip = 1.6f;
  float rearSideGrip = 1.0f;  ///< less than the front's, so a hard turn at speed swings the tail out
  float slide = 0.9f;         ///< what a tyre still gives, as a share of its grip, once it slides
  float downforce = 60.0f;
};

struct GarageCar {
  std::string name;
  int price = 0;
  float torque = 0.0f;
  float topSpeed = 0.0f;  ///< km/h
  float health = 0.0f;
  float brakeTorque = 0.0f;
  float breakFactor = 0.0f;
  float slipLimit = 0.0f;
  float steerHelper = 0.0f;
  float rotateFactor = 0.0f;
  float mass = 0.0f;
  engine::Vec3 centreOfMass{0.0f};
  engine::Vec3 body{1.0f};
  engine::Vec3 trim{1.0f};
  CarStyle style = CarStyle::Hatch;
};

struct PoliceKind {
  std::string name;
  float health = 0.0f;
  float speed = 0.0f;
  float acceleration = 0.0f;
  float angularSpeed = 0.0f;
  float mass = 0.0f;
  engine::Vec3 body{1.0f};
  engine::Vec3 trim{1.0f};
};

struct EnemyKind {
  std::string name;
  float speed = 0.0f;
  engine::Vec3 body{1.0f};
  CarStyle style = CarStyle::Hatch;
  int health = 0;
};

struct TrafficKind {
  std::string name;
  float speed = 0.0f;
  engine::Vec3 body{1.0f};
  CarStyle style = CarStyle::Hatch;
};

struct ParkedKind {
  std::string name;
  engine::Vec3 body{1.0f};
  CarStyle style = CarStyle::Hatch;
};

struct Tuning {
  Handling handling;
  std::vector<GarageCar> garage;   ///< garage order; car 0 is free
  std::vector<PoliceKind> police;  ///< the standard car, then the heavy one
  std::vector<EnemyKind> enemies;
  std::vector<EnemyKind> enemiesHard;
  std::vector<TrafficKind> traffic;
  std::vector<ParkedKind> parked;
};

/// "file: where: what", e.g. "tuning.json: garage[2].torque: must be a number above 0".
struct TuningError {
  std::string message;
};

using TuningResult = std::variant<Tuning, TuningError>;

/// Reads and checks tuning text; `file` only names it in errors. Never throws.
TuningResult ParseTuning(std::string_view text, const std::string& file);

/// A content file that cannot be used: the game stops with this message.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The game's tuning from assets/tuning.json, read on first use; throws ContentError when the file
/// is missing or wrong.
const Tuning& GameTuning();

}  // namespace content
