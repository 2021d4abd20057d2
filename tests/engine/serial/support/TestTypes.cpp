/*
 * Tells the registry which fields of the test types can be read and written by name, and
 * implements the checks and the call log the tests look at. RegisterTestTypes enters the types in
 * the default registry, whose builders run through the Describe functions. Recorder's hooks all
 * end in Note, which appends to one list shared by the whole process.
 */
#include "TestTypes.h"

#include <algorithm>

namespace engine::test {

void Range::Describe(TypeBuilder<Range>& type) {
  type.Field("min", &Range::min);
  type.Field("max", &Range::max);
}

void Tuning::Describe(TypeBuilder<Tuning>& type) {
  type.Field("gravity", &Tuning::gravity);
  type.Field("gait", &Tuning::gait);
  type.Field("range", &Tuning::range);
  type.Field("fallback", &Tuning::fallback);
}

// Out-of-range values are pulled to the nearest end: 25 is stored as 10 and -3 as 0.
void Mover::SetSpeed(float speed) {
  speed_ = std::clamp(speed, 0.0f, kTopSpeed);
}

// A refused level leaves the old one in place: after 3, passing -1 returns false and Level() still
// gives 3. Zero is accepted.
bool Mover::SetLevel(int level) {
  if (level < 0) return false;
  level_ = level;
  return true;
}

void Mover::Describe(TypeBuilder<Mover>& type) {
  type.Field("flag", &Mover::flag);
  type.Field("count", &Mover::count);
  // Speed and level go through their setters, so a value set by field name meets the same limits
  // as one set from code.
  type.Field("speed", &Mover::Speed, &Mover::SetSpeed);
  type.Field("level", &Mover::Level, &Mover::SetLevel);
  type.Field("label", &Mover::label);
  type.Field("gait", &Mover::gait);
  type.Field("offset", &Mover::offset);
  type.Field("direction", &Mover::direction);
  type.Field("weights", &Mover::weights);
  type.Field("facing", &Mover::facing);
  type.Field("tint", &Mover::tint);
  type.Field("steps", &Mover::steps);
  type.Field("names", &Mover::names);
  type.Field("range", &Mover::range);
  type.Field("ranges", &Mover::ranges);
  type.Field("target", &Mover::target);
  type.Field("wallet", &Mover::wallet);
  type.Field("waypoints", &Mover::waypoints);
  type.Field("tuning", &Mover::tuning);
  type.Field("prefab", &Mover::prefab);
}

void Wallet::Describe(TypeBuilder<Wallet>& type) {
  type.Field("coins", &Wallet::coins);
  type.Field("owner", &Wallet::owner);
}

void Recorder::Describe(TypeBuilder<Recorder>& type) {
  type.Field("wallet", &Recorder::wallet);
  type.Field("mover", &Recorder::mover);
}

// The list is made on the first call and handed out by reference, so a test can clear it between
// steps.
std::vector<std::string>& Recorder::Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The references are tested at the moment of the hook, so the text shows whether their targets
// existed by then.
void Recorder::OnCreate() {
  std::string seen = wallet ? "wallet" : "";
  if (mover) seen += seen.empty() ? "mover" : ", mover";
  Note(seen.empty() ? "OnCreate" : "OnCreate(" + seen + ")");
}

void Recorder::Note(const std::string& hook) {
  Calls().push_back(gameObject()->Name() + "." + hook);
}

void RegisterTestTypes() {
  Registry& registry = Registry::Default();
  registry.RegisterEnum<Gait>("Gait",
                              {{"Walk", Gait::Walk}, {"Run", Gait::Run}, {"Skate", Gait::Skate}});
  registry.RegisterRecord<Range>("Range");
  registry.RegisterAsset<Tuning>("Tuning");
  registry.RegisterComponent<Mover>("Mover");
  registry.RegisterComponent<Wallet>("Wallet");
  registry.RegisterComponent<Recorder>("Recorder");
}

}  // namespace engine::test
