/*
 * Turns the tuning tables into one library of templates, on the first call to GameTemplates. The
 * effects come first, and their addresses travel in a small struct to the vehicle templates that
 * spawn them. Later calls return the same library.
 */
#include "content/Library.h"

#include "content/Tuning.h"
#include "content/templates/Parts.h"

namespace content {

namespace {

// Effects first: the vehicles hold pointers to them, which stay valid because the library is
// built in place and never moves.
void Build(Templates& t, const Tuning& tuning) {
  t.explosion = templates::ExplosionTemplate();
  t.impact = templates::ImpactTemplate();
  t.coinBurst = templates::CoinBurstTemplate();
  t.skidTrail = templates::SkidTrailTemplate();
  t.bullet = templates::BulletTemplate();
  // Positional, and all pointers of one type: keep the order of the struct's members.
  const templates::Effects effects{&t.explosion, &t.impact, &t.coinBurst, &t.skidTrail, &t.bullet};
  for (const GarageCar& car : tuning.garage) {
    t.playerCars.push_back(templates::PlayerCarTemplate(car, tuning.handling, effects));
    // Both lists grow together, so an index means the same garage car in each.
    t.garageModels.push_back(templates::GarageModelTemplate(car));
  }
  for (size_t i = 0; i < tuning.police.size(); ++i) {
    // Entry 0 is the ordinary car and later entries are heavy, so the table's order matters.
    t.policeCars.push_back(templates::PoliceCarTemplate(tuning.police[i], i > 0, effects));
  }
  for (const EnemyKind& kind : tuning.enemies) t.enemyCars.push_back(templates::EnemyCarTemplate(kind, effects));
  for (const EnemyKind& kind : tuning.enemiesHard)
    t.enemyCarsHard.push_back(templates::EnemyCarTemplate(kind, effects));
  for (const TrafficKind& kind : tuning.traffic) t.trafficCars.push_back(templates::TrafficCarTemplate(kind, effects));
  for (const ParkedKind& kind : tuning.parked) t.parkedCars.push_back(templates::ParkedCarTemplate(kind, effects));
  t.helicopter = templates::HelicopterTemplate();
}

}  // namespace

const Templates& GameTemplates() {
  static Templates library;
  // The comma expression lets a static's initialiser run Build exactly once.
  static const bool built = (Build(library, GameTuning()), true);
  (void)built;
  return library;
}

}  // namespace content
