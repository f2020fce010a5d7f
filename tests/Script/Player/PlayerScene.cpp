/*
 * Builds a small driving scene around one car and gives tests the means to drive it and to read
 * back what it did. The constructor points the analytics at a temporary directory, makes the
 * tagged sticks and the controller, fills in the templates the car's script will hold pointers to,
 * and then instantiates the car between two hook objects. The template builders double as probes:
 * they count bullets, skid marks and explosions in members of the scene. Afterwards a test moves
 * time on with steps(), works the stick with press() and release(), or isolates the car with
 * hover().
 */
#include "tests/Script/Player/PlayerScene.h"

#include <cmath>
#include <fstream>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Controller/MyJoystick.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Bullet.h"
#include "Script/Player/Car.h"
#include "Script/Player/WeaponTarget.h"
#include "content/Layers.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Analytics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"

using engine::GameObject;
using engine::Vec3;

namespace playertest {

namespace {

// A second of a sine at one level: loudness in the mix then tells the sources' volumes apart.
std::shared_ptr<const engine::AudioClip> Tone(const char* name, float hz) {
  // As many samples as the rate make exactly one second, so a whole-number pitch fits whole
  // periods and loops without a jump: 220 Hz gives 220 of them.
  constexpr int kRate = 48000;
  std::vector<float> samples(kRate);
  for (size_t i = 0; i < samples.size(); ++i) {
    // A peak of 0.25 has a root mean square of about 0.177 at each pitch used here, and leaves
    // headroom for several tones to add up.
    samples[i] = 0.25f * std::sin(2.0f * engine::kPi * hz * static_cast<float>(i) / static_cast<float>(kRate));
  }
  return engine::AudioClip::fromFloat(name, std::move(samples), kRate);
}

// The offset is taken from the parent, not the world: a muzzle at {-0.3, 0, 1.2} under the turret
// at {0, 0.8, 0} ends up at {-0.3, 0.8, 1.2} from the car's root.
GameObject& Child(GameObject& parent, const char* name, Vec3 local) {
  GameObject& o = parent.world().create(name, &parent.transform());
  o.transform().setLocalPosition(local);
  return o;
}

}  // namespace

PlayerScene::PlayerScene(Options options) : scene(1, options.sound) {
  // Has to come before the analytics object is created, so that its log lands in the directory
  // gameOvers() reads.
  engine::Analytics::setDataDirectory(dataDir.path());
  engine::World& w = scene.world();
  // The box is one unit thick and centred half a unit down, which puts the top of the ground at y
  // = 0.
  scene.staticBox({0, -0.5f, 0}, {400, 1, 400});

  GameObject& move = w.create("Move stick");
  move.setTag("MoveStick");
  moveStick = &move.addComponent<MyJoystick>();
  GameObject& shoot = w.create("Shoot stick");
  shoot.setTag("ShootStick");
  shootStick = &shoot.addComponent<MyJoystick>();
  shootStick->AutoShoot = true;
  w.create("Analytics").addComponent<AnalyticsManager>();
  GameObject& controller = w.create("Game controller");
  controller.setTag("GameController");
  GamePlay& game = controller.addComponent<GamePlay>();
  healthBar = &w.create("Health bar").addComponent<engine::Image>();
  game.PlayerHealthBar = healthBar;

  // The builder captures the scene and the car keeps the template's address, so a PlayerScene must
  // stay where it was constructed. The count goes up once for each bullet, so a volley from two
  // muzzles adds two.
  bulletTemplate = {"Bullet", [this](GameObject& root) {
                      ++bulletsMade;
                      root.setTag("Bullet");
                      root.setLayer(content::kBulletLayer);
                      auto& rb = root.addComponent<engine::RigidBody>();
                      rb.setMass(0.1f);
                      rb.setUseGravity(false);
                      root.addComponent<engine::SphereCollider>().setRadius(0.1f);
                      root.addComponent<Bullet>();
                    }};
  skidMarkTemplate = {"Skid mark", [this](GameObject&) { ++skidMarksMade; }};
  // The pose is read while the object is being built, which records where the explosion was asked
  // for even if the object is moved or removed later.
  explosionTemplate = {"Explosion", [this](GameObject& o) {
                         ++explosionsMade;
                         explosionAt = o.transform().position();
                         explosionTurn = o.transform().rotation();
                       }};
  bodyMaterial = engine::Material::create();
  turretMaterial = engine::Material::create();
  burnt = engine::Texture::fromPixels(1, 1, {20, 20, 20, 255});

  // The hooks get their places in a step from being created on either side of the car, so these
  // creations must keep their order.
  before = &w.create("Before the car").addComponent<StepHook>();
  // The options are captured by value because the template is a member and outlives the
  // constructor's parameter.
  carTemplate = {"Player car", [this, options](GameObject& root) { buildCar(root, options); }};
  GameObject& root = w.instantiate(carTemplate, {0, 1.0f, 0}, engine::Quat(1, 0, 0, 0));
  car = root.getComponent<Car>();
  body = root.getComponent<engine::RigidBody>();
  after = &w.create("After the car").addComponent<StepHook>();
  scene.run(1);  // the scripts' starts
  // Fifty steps of 0.02 s are one second, enough for the drop from y = 1 to die out before a test
  // begins.
  steps(50);     // the car settles on its wheels
}

// The destructor body runs before the members are destroyed, so the analytics have let go of the
// temporary directory by the time dataDir goes.
PlayerScene::~PlayerScene() { engine::Analytics::setDataDirectory({}); }

// Runs as the builder of carTemplate. The script is added early and its pointers are filled in as
// the children appear, which works because scripts start only in the scene's first frame; whatever
// the car needs must be wired by the end of this method.
void PlayerScene::buildCar(GameObject& root, const Options& options) {
  root.setTag("Player");
  root.setLayer(content::kPlayerLayer);
  auto& rb = root.addComponent<engine::RigidBody>();
  rb.setMass(kMass);
  root.addComponent<engine::BoxCollider>().setSize({2, 1, 4});
  // The script comes before the children, as a template is written top-down.
  Car& c = root.addComponent<Car>();
  c.Health = options.health;
  c.Speed = 1000.0f;
  c.m_BrakeTorque = 1000.0f;
  c.BreakFactor = 10.0f;
  c.m_SlipLimit = 2.0f;
  c.m_SteerHelper = 0.5f;
  c.m_CentreOfMassOffset = {0, -0.3f, 0};
  c.Bullet = &bulletTemplate;
  c.SkidTrailPrefab = &skidMarkTemplate;
  c.Explode = &explosionTemplate;
  c.BurnTexture = burnt;
  c.highAccelClip = Tone("engine", 220.0f);
  c.ShootSnd = Tone("shot", 880.0f);

  // Front pair first, left before right, with +z as forward. The trail points below share the x
  // and z of the rear wheels and sit half a unit lower.
  const Vec3 wheelAt[4] = {{-0.9f, -0.2f, 1.5f}, {0.9f, -0.2f, 1.5f}, {-0.9f, -0.2f, -1.5f}, {0.9f, -0.2f, -1.5f}};
  for (int i = 0; i < 4; ++i)
    c.m_WheelColliders[i] = &Child(root, "Wheel", wheelAt[i]).addComponent<engine::WheelCollider>();
  c.TrailPos[0] = &Child(root, "Trail left", {-0.9f, -0.7f, -1.5f}).transform();
  c.TrailPos[1] = &Child(root, "Trail right", {0.9f, -0.7f, -1.5f}).transform();

  GameObject& model = Child(root, "Body", {0, 0, 0});
  c.CarModel = &model.addComponent<engine::MeshRenderer>(engine::Mesh::box({2, 1, 4}), bodyMaterial);
  GameObject& turret = Child(root, "Turret", {0, 0.8f, 0});
  turret.addComponent<engine::MeshRenderer>(engine::Mesh::box({0.6f, 0.4f, 1.2f}), turretMaterial);
  c.Weapon = &turret.transform();
  c.ShootPoints = {&Child(turret, "Muzzle left", {-0.3f, 0, 1.2f}).transform(),
                   &Child(turret, "Muzzle right", {0.3f, 0, 1.2f}).transform()};

  GameObject& finder = Child(root, "Target finder", {0, 0, 0});
  finder.setLayer(content::kTriggerLayer);
  auto& volume = finder.addComponent<engine::SphereCollider>();
  volume.setRadius(30.0f);
  // A trigger reports what overlaps it without pushing it away, so a 30-unit sphere can ride on
  // the car.
  volume.setTrigger(true);
  c.WT = &finder.addComponent<WeaponTarget>();

  if (options.smoke) {
    auto& particles = Child(root, "Smoke", {0, 0, 0}).addComponent<engine::ParticleSystem>();
    particles.settings.lifetime = 100.0f;  // every puff of a test is still there to count
  }
  auto& slip = Child(root, "Slip", {0, 0, 0}).addComponent<engine::AudioSource>();
  slip.setClip(Tone("slip", 440.0f));
  slip.setLoop(true);
  c.SlipAudioSource = &slip;
}

// Counts physics steps rather than frames, since the two rates differ: 50 steps take about 60
// frames. The loop ends only when the step count advances, so game time must be running.
void PlayerScene::steps(int n) {
  const uint64_t end = scene.engine().time().physicsSteps + static_cast<uint64_t>(n);
  while (scene.engine().time().physicsSteps < end) scene.run(1);
}

// Sets the direction and the held flag together. A zero vector here is a stick held at its centre,
// which is not the same as release().
void PlayerScene::press(Vec3 input) {
  moveStick->inputVector = input;
  moveStick->Move = 1;
}

void PlayerScene::release() {
  moveStick->inputVector = Vec3(0.0f);
  moveStick->Move = 0;
}

void PlayerScene::hover() {
  // Gravity and both velocities have to go together: with no ground contact, any motion left over
  // would carry on through the test.
  body->setUseGravity(false);
  body->setPosition({0, 20, 0});
  body->setRotation(engine::Quat(1, 0, 0, 0));
  body->setVelocity(Vec3(0.0f));
  body->setAngularVelocity(Vec3(0.0f));
  car->m_OldRotation = 0.0f;  // no yaw change for the steer helper to follow
  press(Vec3(0.0f));
}

// Reads the log afresh on each call and counts lines, not matches. The quotes in the pattern keep
// longer names that merely begin the same way from matching, and a log that does not exist yet
// gives 0.
int PlayerScene::gameOvers() const {
  std::ifstream log(dataDir / "analytics.jsonl");
  int count = 0;
  for (std::string line; std::getline(log, line);) count += line.find("\"gameEnd\"") != std::string::npos;
  return count;
}

}  // namespace playertest
