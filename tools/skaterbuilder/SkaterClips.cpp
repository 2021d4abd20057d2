#include <cmath>

#include "tools/skaterbuilder/SkaterRig.h"

// The skaters' moves, keyed as a choreographer would sketch them: a few poses per clip, eased
// into each other. Angles are degrees: x bends forward (a thigh's negative x lifts the leg in
// front, a shin's positive x bends the knee), z takes a limb out to its side (negative on the
// left), y turns about the body's axis.
namespace skatertool {
namespace {

// Arms at rest hang down the sides; these are the shapes the clips come back to.
Pose ArmsOut(Pose p, float lift = 80.0f) {
  return p.Both("Arm", {0, 0, -lift}).Both("Forearm", {-10, 0, 0});
}
// Pulled in tight, crossed over the chest, as every fast rotation needs.
Pose ArmsCrossed(Pose p) {
  return p.Both("Arm", {-80, 0, 25}).Both("Forearm", {0, 0, 100});
}
Pose ArmsOverhead(Pose p) {
  return p.Both("Arm", {0, 0, -165}).Both("Forearm", {0, 0, 15});
}

Pose Glide() {
  return ArmsOut(Pose{}.Set("Spine", {6, 0, 0}), 55.0f);
}

// One push of the left blade: the leg goes back and out while the right knee carries the body.
Pose StrokeLeft(float low) {
  Pose p;
  const float bend = 10.0f + 80.0f * low;
  p.Set("Thigh_L", {20 + 10 * low, 0, -18 - 8 * low}).Set("Shin_L", {10 + 25 * low, 0, 0});
  p.Set("Thigh_R", {-bend * 0.5f, 0, 0}).Set("Shin_R", {bend, 0, 0});
  p.Set("Hips", {0, -6, 4}).Set("Spine", {8 + 30 * low, 6, 0}).Set("Head", {-6 - 20 * low, 0, 0});
  p.Set("Arm_L", {-25 + 60 * low, 0, -30}).Set("Arm_R", {30 + 25 * low, 0, 30});
  p.Both("Forearm", {-20, 0, 0});
  p.Lift(-0.02f - 0.26f * low);
  return p;
}

ClipDescription Stroke(const std::string& name, float low) {
  const Pose left = StrokeLeft(low);
  Pose middle = Glide();
  middle.Both("Thigh", {-low * 40, 0, 0}).Both("Shin", {low * 80, 0, 0}).Lift(-0.26f * low);
  middle.Set("Spine", {8 + 30 * low, 0, 0}).Set("Head", {-6 - 20 * low, 0, 0});
  middle.Both("Arm", {10 + 30 * low, 0, -30});
  return {name,
          1.0f,
          true,
          {{0.0f, left}, {0.25f, middle}, {0.5f, Mirror(left)}, {0.75f, middle}, {1.0f, left}},
          {}};
}

ClipDescription SkateBack() {
  Pose a = ArmsOut(Pose{}, 70.0f);
  a.Set("Hips", {0, 180, 0}).Set("Head", {0, 35, 0}).Set("Spine", {10, 0, 0});
  a.Both("Thigh", {-15, 0, -12}).Both("Shin", {30, 0, 0}).Lift(-0.06f);
  Pose b = a;
  b.Set("Thigh_L", {-15, 0, -2}).Set("Thigh_R", {-15, 0, 2}).Set("Hips", {0, 180, -3});
  return {"Skate Back", 1.2f, true, {{0.0f, a}, {0.6f, b}, {1.2f, a}}, {}};
}

ClipDescription Idle() {
  Pose a = ArmsOut(Pose{}, 12.0f);
  Pose b = a;
  b.Set("Spine", {2, 0, 0}).Set("Head", {-3, 0, 2});
  return {"Idle", 2.4f, true, {{0.0f, a}, {1.2f, b}, {2.4f, a}}, {}};
}

ClipDescription IdleMenu() {
  // A show pose on the podium: one hand on the hip, the other up, weight on the right blade.
  Pose a;
  a.Set("Arm_L", {-10, 0, -30}).Set("Forearm_L", {0, 0, -110});
  a.Set("Arm_R", {-20, 0, 140}).Set("Forearm_R", {0, 0, 20});
  a.Set("Thigh_L", {-10, 0, -8}).Set("Shin_L", {20, 0, 0}).Set("Hips", {0, 15, -4});
  a.Set("Head", {-5, -15, 6});
  Pose b = a;
  b.Set("Hips", {0, -15, -2}).Set("Head", {-8, 10, -4}).Set("Arm_R", {-30, 0, 150});
  return {"IdleMenu", 3.0f, true, {{0.0f, a}, {1.5f, b}, {3.0f, a}}, {}};
}

// A spin: enter from the glide, wind up to full speed in the held position, unwind to the glide.
// turns are of the whole body about the standing blade.
ClipDescription Spin(const std::string& trigger, float turns, const Pose& held, const Pose& peak) {
  const float length = 0.9f;
  Pose start = Glide();
  Pose in = held;
  Pose top = peak;
  Pose out = held;
  Pose end = Glide();
  const float degrees = 360.0f * turns;
  in.Add("Hips", {0, degrees * 0.12f, 0});
  top.Add("Hips", {0, degrees * 0.55f, 0});
  out.Add("Hips", {0, degrees * 0.94f, 0});
  end.Add("Hips", {0, degrees, 0});
  return {TrickClip(trigger),
          length,
          false,
          {{0.0f, start}, {0.15f, in}, {0.45f, top}, {0.75f, out}, {0.9f, end}},
          {{0.1f, kSpinEntry}}};
}

// A jump: the knees load, the body leaves the ice and turns in the air with arms and legs
// pulled in, and lands on the right blade with the left leg stretched back.
ClipDescription Jump(const std::string& trigger, float turns, const Pose& load, float height,
                     const Pose& air) {
  Pose land = ArmsOut(Pose{}, 85.0f);
  land.Set("Thigh_L", {55, 0, -10}).Set("Shin_L", {5, 0, 0});
  land.Set("Thigh_R", {-30, 0, 0}).Set("Shin_R", {50, 0, 0}).Set("Spine", {20, 0, 0});
  land.Lift(-0.16f);
  Pose settle = land;
  settle.Set("Thigh_R", {-10, 0, 0}).Set("Shin_R", {20, 0, 0}).Set("Spine", {8, 0, 0});
  settle.Lift(-0.04f);
  const float degrees = 360.0f * turns;
  const float preTurn = load.angles.count("Hips") ? load.angles.at("Hips").y : 0.0f;
  Pose rising = air;
  rising.Add("Hips", {0, preTurn + (degrees - preTurn) * 0.3f, 0}).Lift(height * 0.85f);
  Pose apex = air;
  apex.Add("Hips", {0, preTurn + (degrees - preTurn) * 0.62f, 0}).Lift(height);
  Pose falling = air;
  falling.Add("Hips", {0, preTurn + (degrees - preTurn) * 0.93f, 0}).Lift(height * 0.45f);
  land.Add("Hips", {0, degrees, 0});
  settle.Add("Hips", {0, degrees, 0});
  return {TrickClip(trigger),
          0.9f,
          false,
          {{0.0f, Glide()},
           {0.16f, load},
           {0.28f, rising},
           {0.42f, apex},
           {0.56f, falling},
           {0.66f, land},
           {0.9f, settle}},
          {{0.2f, kTakeOff}, {0.66f, kLanding}}};
}

Pose AirPosition() {
  Pose p = ArmsCrossed(Pose{});
  return p.Set("Thigh_L", {-6, 0, 4}).Set("Thigh_R", {-2, 0, -6}).Set("Shin_L", {12, 0, 0});
}

Pose Load(float preTurn, bool toePick) {
  Pose p = ArmsOut(Pose{}, 40.0f);
  p.Both("Arm", {40, 0, -40});
  p.Set("Thigh_R", {-45, 0, 0}).Set("Shin_R", {85, 0, 0}).Set("Spine", {25, 0, 0});
  if (toePick) {
    p.Set("Thigh_L", {45, 0, -6}).Set("Shin_L", {20, 0, 0});
  } else {
    p.Set("Thigh_L", {-35, 0, -15}).Set("Shin_L", {40, 0, 0});
  }
  p.Set("Hips", {0, preTurn, 0}).Lift(-0.3f);
  return p;
}

// A crouch: drop into the position and hold it through the glide, then rise.
ClipDescription Crouch(const std::string& trigger, const Pose& held, float turns) {
  Pose start = Glide();
  Pose down = held;
  Pose hold = held;
  Pose up = Glide();
  const float degrees = 360.0f * turns;
  down.Add("Hips", {0, degrees * 0.1f, 0});
  hold.Add("Hips", {0, degrees * 0.85f, 0});
  up.Add("Hips", {0, degrees, 0});
  // A glide holds still; a sit spin keeps turning through its hold.
  Pose middle = held;
  middle.Add("Hips", {0, degrees * 0.48f, 0});
  return {TrickClip(trigger),
          0.9f,
          false,
          {{0.0f, start}, {0.18f, down}, {0.45f, middle}, {0.72f, hold}, {0.9f, up}},
          {{0.18f, kCrouchDrop}}};
}

// The standing leg folded under a low body: the knee bends about twice the hip's angle, and the
// hips come down by what the folded leg no longer reaches.
Pose Sit(float hipAngle, float kneeAngle, float drop) {
  Pose p;
  p.Set("Thigh_L", {-hipAngle, 0, -4}).Set("Shin_L", {kneeAngle, 0, 0});
  p.Set("Spine", {35, 0, 0}).Set("Head", {-25, 0, 0});
  return p.Lift(-drop);
}

ClipDescription Fall() {
  Pose slip = ArmsOut(Pose{}, 110.0f);
  slip.Set("Thigh_L", {-50, 0, -10}).Set("Thigh_R", {-30, 0, 10}).Set("Spine", {-25, 0, 0});
  slip.Lift(-0.3f);
  Pose down;
  down.Set("Hips", {-20, 0, 0}).Both("Thigh", {-80, 0, -8}).Both("Shin", {20, 0, 0});
  down.Set("Spine", {-15, 0, 0}).Both("Arm", {45, 0, -35}).Lift(-0.78f);
  Pose sit = down;
  sit.Set("Spine", {10, 0, 0}).Set("Head", {15, 0, 0}).Both("Shin", {60, 0, 0}).Lift(-0.78f);
  Pose rise;
  rise.Both("Thigh", {-50, 0, 0}).Both("Shin", {90, 0, 0}).Set("Spine", {40, 0, 0});
  rise.Both("Arm", {-30, 0, -30}).Lift(-0.38f);
  return {
      "Fall",
      1.25f,
      false,
      {{0.0f, Glide()}, {0.15f, slip}, {0.35f, down}, {0.8f, sit}, {1.1f, rise}, {1.25f, Glide()}},
      {}};
}

ClipDescription Stumble() {
  Pose a = ArmsOut(Pose{}, 120.0f);
  a.Set("Spine", {28, 0, 8}).Set("Thigh_L", {30, 0, -20}).Set("Hips", {0, 8, 10}).Lift(-0.1f);
  Pose b = ArmsOut(Pose{}, 60.0f);
  b.Set("Arm_L", {-40, 0, -140}).Set("Spine", {-12, 0, -8}).Set("Hips", {0, -8, -8});
  b.Set("Thigh_R", {-20, 0, 15}).Lift(-0.05f);
  return {"Stumble", 0.6f, false, {{0.0f, Glide()}, {0.15f, a}, {0.35f, b}, {0.6f, Glide()}}, {}};
}

ClipDescription FinalJump() {
  // The long air spin of the finale, turning a full turn per loop; taps speed the loop up.
  Pose air = AirPosition();
  air.Set("Head", {-10, 0, 0});
  std::vector<PoseKey> keys;
  for (int i = 0; i <= 4; ++i) {
    Pose p = air;
    p.Set("Hips", {0, 90.0f * i, 0});
    keys.push_back({0.1f * i, p});
  }
  return {"Final Jump", 0.4f, true, keys, {}};
}

ClipDescription FinalLanding() {
  Pose touch = ArmsOut(Pose{}, 90.0f);
  touch.Set("Thigh_L", {50, 0, -10}).Set("Thigh_R", {-35, 0, 0}).Set("Shin_R", {60, 0, 0});
  touch.Set("Spine", {25, 0, 0}).Lift(-0.2f);
  Pose bow = ArmsOut(Pose{}, 120.0f);
  bow.Set("Thigh_L", {70, 0, -12}).Set("Shin_L", {5, 0, 0}).Set("Thigh_R", {-8, 0, 0});
  bow.Set("Shin_R", {15, 0, 0}).Set("Spine", {-8, 0, 0}).Set("Head", {-20, 0, 0});
  bow.Both("Forearm", {0, 0, -20}).Lift(-0.03f);
  return {"Final Landing",
          1.0f,
          false,
          {{0.0f, AirPosition()}, {0.12f, touch}, {0.6f, bow}, {1.0f, bow}},
          {{0.0f, kLanding}}};
}

ClipDescription Finish() {
  // The partner's stop at the finish: a long spread-eagle glide with the arms open.
  Pose a = ArmsOut(Pose{}, 100.0f);
  a.Set("Thigh_L", {0, 0, -25}).Set("Thigh_R", {0, 0, 25}).Set("Head", {-12, 0, 0});
  a.Set("Spine", {-6, 0, 0}).Lift(-0.05f);
  return {"Finish", 0.8f, false, {{0.0f, Glide()}, {0.5f, a}, {0.8f, a}}, {}};
}

// Thrown by the partner: lifted with the arms up, tucked tight for two turns at the top, opened
// out on the way down so the legs reach for the ice, and caught on the right blade. The game
// plays it at the throw's slow speed, so its 0.9 s fill the whole flight; the landing comes
// just before the move ends, which cuts the clip back to skating.
ClipDescription Throw() {
  Pose lift = ArmsOverhead(Pose{});
  lift.Set("Spine", {-10, 0, 0}).Set("Thigh_L", {20, 0, -6}).Set("Shin_L", {20, 0, 0});
  Pose tuck = ArmsCrossed(Pose{});
  tuck.Both("Thigh", {-75, 0, 0}).Both("Shin", {115, 0, 0}).Set("Spine", {22, 0, 0});
  tuck.Set("Head", {-12, 0, 0});
  Pose open = ArmsOut(Pose{}, 95.0f);
  open.Set("Thigh_L", {35, 0, -12}).Set("Shin_L", {10, 0, 0});
  open.Set("Thigh_R", {-20, 0, 0}).Set("Shin_R", {25, 0, 0}).Set("Spine", {8, 0, 0});
  Pose land = ArmsOut(Pose{}, 85.0f);
  land.Set("Thigh_L", {55, 0, -10}).Set("Shin_L", {5, 0, 0});
  land.Set("Thigh_R", {-30, 0, 0}).Set("Shin_R", {50, 0, 0}).Set("Spine", {20, 0, 0});
  land.Lift(-0.16f);
  const float turns = 2.0f * 360.0f;
  Pose tucked = tuck;
  Pose spinning = tuck;
  Pose unwinding = tuck;
  tucked.Add("Hips", {0, turns * 0.1f, 0});
  spinning.Add("Hips", {0, turns * 0.55f, 0});
  unwinding.Add("Hips", {0, turns * 0.95f, 0});
  open.Add("Hips", {0, turns, 0});
  land.Add("Hips", {0, turns, 0});
  return {"Throw",
          0.9f,
          false,
          {{0.0f, Glide()},
           {0.08f, lift},
           {0.2f, tucked},
           {0.38f, spinning},
           {0.56f, unwinding},
           {0.66f, open},
           {0.82f, land},
           {0.9f, land}},
          {{0.02f, kTakeOff}, {0.82f, kLanding}}};
}

}  // namespace

std::vector<ClipDescription> SkaterClips() {
  std::vector<ClipDescription> clips = {Stroke("Skate Upright", 0.0f),
                                        Stroke("Skate Low", 1.0f),
                                        SkateBack(),
                                        Idle(),
                                        IdleMenu(),
                                        Fall(),
                                        Stumble(),
                                        FinalJump(),
                                        FinalLanding(),
                                        Finish(),
                                        Throw()};

  // Spins.
  Pose scratch = ArmsCrossed(Pose{});
  scratch.Set("Thigh_R", {-12, 0, 12}).Set("Shin_R", {15, 0, 0});
  Pose scratchPeak = ArmsOverhead(Pose{});
  scratchPeak.Set("Thigh_R", {-5, 0, 8}).Set("Head", {-10, 0, 0});
  clips.push_back(Spin("ScratchSpin", 3.0f, scratch, scratchPeak));

  Pose camel = ArmsOut(Pose{}, 85.0f);
  camel.Set("Spine", {80, 0, 0}).Set("Head", {-60, 0, 0}).Set("Thigh_R", {85, 0, 0});
  camel.Set("Thigh_L", {-8, 0, 0}).Set("Shin_L", {12, 0, 0}).Lift(-0.04f);
  Pose camelPeak = camel;
  camelPeak.Both("Arm", {-20, 0, -95});
  clips.push_back(Spin("CamelSpin", 2.0f, camel, camelPeak));

  Pose layback = ArmsOverhead(Pose{});
  layback.Set("Spine", {-45, 0, 0}).Set("Head", {-30, 0, 0});
  layback.Set("Thigh_R", {35, 0, 15}).Set("Shin_R", {85, 0, 0});
  Pose laybackPeak = layback;
  laybackPeak.Set("Spine", {-60, 0, 0}).Both("Arm", {0, 0, -150});
  clips.push_back(Spin("LaybackSpin", 2.5f, layback, laybackPeak));

  Pose biellmann;
  biellmann.Both("Arm", {-10, 0, -170}).Both("Forearm", {-60, 0, 0});
  biellmann.Set("Thigh_R", {150, 0, 0}).Set("Shin_R", {110, 0, 0});
  biellmann.Set("Spine", {-25, 0, 0}).Set("Head", {-20, 0, 0});
  Pose biellmannPeak = biellmann;
  biellmannPeak.Set("Thigh_R", {165, 0, 0}).Set("Shin_R", {125, 0, 0});
  clips.push_back(Spin("BiellmannSpin", 3.0f, biellmann, biellmannPeak));

  // Jumps: how many turns, how the take-off loads (a toe pick or an edge, and how far the body
  // winds up before leaving the ice), how high the hips go and how the body holds in the air.
  clips.push_back(Jump("ToeLoop", 1.0f, Load(-30.0f, true), 0.7f, AirPosition()));
  Pose salchowAir = AirPosition();
  salchowAir.Set("Thigh_L", {-25, 0, -6}).Set("Shin_L", {50, 0, 0});
  clips.push_back(Jump("Salchow", 1.0f, Load(-70.0f, false), 0.75f, salchowAir));
  Pose loopAir = AirPosition();
  loopAir.Both("Thigh", {-30, 0, 0}).Both("Shin", {45, 0, 0});
  clips.push_back(Jump("LoopJump", 2.0f, Load(-45.0f, false), 0.85f, loopAir));
  Pose lutzAir = AirPosition();
  lutzAir.Set("Head", {-15, 0, 0});
  Pose lutzLoad = Load(20.0f, true);
  lutzLoad.Set("Thigh_L", {60, 0, -15});
  clips.push_back(Jump("Lutz", 2.0f, lutzLoad, 0.9f, lutzAir));
  // The one forward take-off: a step up with the free leg swinging through, half a turn more.
  Pose axelLoad = Load(0.0f, false);
  axelLoad.Set("Thigh_L", {-70, 0, 0}).Set("Shin_L", {60, 0, 0}).Both("Arm", {-50, 0, -30});
  Pose axelAir = AirPosition();
  axelAir.Set("Head", {-12, 0, 0});
  clips.push_back(Jump("Axel", 3.0f, axelLoad, 1.0f, axelAir));

  // Crouches.
  Pose sitSpin = Sit(90.0f, 115.0f, 0.5f);
  sitSpin.Set("Thigh_R", {-85, 0, 6}).Set("Shin_R", {5, 0, 0}).Both("Arm", {-80, 0, -15});
  clips.push_back(Crouch("SitSpin", sitSpin, 2.5f));

  Pose duck = Sit(95.0f, 125.0f, 0.55f);
  duck.Set("Thigh_R", {-95, 0, 0}).Set("Shin_R", {0, 0, 0}).Both("Arm", {-70, 0, -5});
  duck.Set("Spine", {45, 0, 0});
  clips.push_back(Crouch("ShootTheDuck", duck, 0.0f));

  Pose hydro = Sit(100.0f, 130.0f, 0.58f);
  hydro.Set("Hips", {0, 0, 55}).Set("Spine", {25, 0, 10});
  hydro.Set("Thigh_R", {45, 0, 35}).Set("Shin_R", {5, 0, 0});
  hydro.Set("Arm_L", {0, 0, -25}).Set("Arm_R", {0, 0, 150}).Set("Head", {-10, 0, -20});
  clips.push_back(Crouch("Hydroblade", hydro, 0.0f));

  Pose broken = Sit(85.0f, 110.0f, 0.48f);
  broken.Set("Thigh_R", {-55, 0, 45}).Set("Shin_R", {75, 0, 0});
  broken.Both("Arm", {-60, 0, -45});
  clips.push_back(Crouch("BrokenLegSpin", broken, 2.0f));
  return clips;
}

}  // namespace skatertool
