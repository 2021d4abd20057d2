/*
 * Checks the small components that bring scenery to life: bobbing, random colours and meshes,
 * scrolling textures, punches and pulses. A test builds objects in the fixture's scene, adds a
 * component, sets its public fields and then runs frames, comparing the result with a formula or
 * with bounds. Fields are set between adding the component and the first frame, because that frame
 * already uses them. Renderers start out on one shared material, which lets the tests tell a
 * private copy from a change that would leak to others. Random choices are checked through what
 * must hold for every draw or by drawing repeatedly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputState.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CubeTween.h"
#include "game/camera/DOPunchScaleLoop.h"
#include "game/camera/DoScaleBouncy.h"
#include "game/camera/Floater.h"
#include "game/camera/RandomMeshActivator.h"
#include "game/camera/RandomMeshActivatorGroup.h"
#include "game/camera/RinkRandomAudience.h"
#include "game/camera/TextureUVScroller.h"
#include "game/camera/support/CameraWorld.h"

namespace {

using cameratest::kFrame;

class SceneDressingTest : public cameratest::CameraWorld {
 protected:
  engine::GameObject* Make(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                           engine::GameObject* parent = nullptr) {
    engine::GameObject* made = scene().CreateGameObject(name, parent);
    made->transform()->SetPosition(position);
    return made;
  }
  // Gives the object a renderer on the shared material. The fixture's unique_ptr keeps ownership;
  // the renderer gets only a reference to it.
  engine::MeshRenderer* Painted(engine::GameObject* object) {
    return object->AddComponent<engine::MeshRenderer>(engine::PrimitiveSpec{},
                                                      engine::Ref<engine::Material>(shared.get()));
  }
  // The game clock in seconds, the same time that the expected positions and offsets are computed
  // from.
  double Now() const { return engine::Time::GameTime(); }

  std::unique_ptr<engine::Material> shared = std::make_unique<engine::Material>("Crowd");
};

// Compares each height with base + amplitude * sin(speed * (time + offset)). At 0.5 s an offset of
// 0.5 gives 2 + 0.4 * sin(3), about 2.056, while 1.7 gives 2 + 0.4 * sin(6.6), about 2.125.
TEST_F(SceneDressingTest, FloatersBobWithinTheirAmplitudeInStepOnlyWithEqualOffsets) {
  struct Bob {
    engine::GameObject* object;
    float offset;
  };
  std::vector<Bob> bobs;
  for (const float offset : {0.5f, 0.5f, 1.7f}) {
    engine::GameObject* buoy = Make("Buoy", {1.0f, 2.0f, 3.0f});
    auto* floater = buoy->AddComponent<Floater>();
    floater->amplitude = 0.4f;
    floater->speed = 3.0f;
    // Equal limits leave the random draw a single possible result, so the test knows the offset
    // without reading it back.
    floater->minOffset = offset;
    floater->maxOffset = offset;
    bobs.push_back({buoy, offset});
  }
  for (int frame = 0; frame < 40; ++frame) {
    Frames(1);
    for (const Bob& bob : bobs) {
      const glm::vec3 at = bob.object->transform()->position();
      EXPECT_NEAR(at.y, 2.0f + 0.4f * std::sin(3.0 * (Now() + bob.offset)), 1e-4f);
      EXPECT_EQ(at.x, 1.0f);
      EXPECT_EQ(at.z, 3.0f);
    }
    // Exact equality is fair here: the same offset and the same clock go through the same
    // arithmetic.
    EXPECT_EQ(bobs[0].object->transform()->position(), bobs[1].object->transform()->position());
  }
}

TEST_F(SceneDressingTest, EachAudienceMemberGetsAMaterialOfItsOwnBetweenTheTwoColours) {
  shared->SetColor({0.1f, 0.1f, 0.1f, 1.0f});
  std::vector<engine::MeshRenderer*> renderers;
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* fan = Make("Fan" + std::to_string(i));
    auto* audience = fan->AddComponent<RinkRandomAudience>();
    audience->meshRenderer = Painted(fan);
    // Red falls exactly as green rises, and blue is the same at both ends. One blend factor for
    // the whole colour keeps red + green at 1, for example 0.7 and 0.3; drawing each channel
    // separately would not.
    audience->fromColor = {1.0f, 0.0f, 0.2f, 1.0f};
    audience->toColor = {0.0f, 1.0f, 0.2f, 1.0f};
    renderers.push_back(audience->meshRenderer.Get());
  }
  Frames(1);
  std::set<const engine::Material*> materials;
  std::set<float> reds;
  for (engine::MeshRenderer* renderer : renderers) {
    const engine::Material* own = renderer->sharedMaterial();
    ASSERT_NE(own, shared.get());
    materials.insert(own);
    const glm::vec4 color = own->color();
    // On the line between the two colours.
    EXPECT_NEAR(color.r + color.g, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(color.b, 0.2f);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
    reds.insert(color.r);
  }
  // As many distinct materials as renderers means that no two fans share one.
  EXPECT_EQ(materials.size(), renderers.size());
  // Asks only for two different reds among six, since the particular values depend on the random
  // draw.
  EXPECT_GT(reds.size(), 1u);
  EXPECT_EQ(shared->color(), glm::vec4(0.1f, 0.1f, 0.1f, 1.0f)) << "the shared one is untouched";
}

TEST_F(SceneDressingTest, ARandomAudienceMaterialComesFromTheListWhichMustNotBeEmpty) {
  engine::GameObject* fan = Make("Fan");
  auto* audience = fan->AddComponent<RinkRandomAudience>();
  audience->meshRenderer = Painted(fan);
  // The inner catch checks the message and throws again so that EXPECT_THROW can check the type;
  // one failure proves both.
  EXPECT_THROW(
      {
        try {
          audience->SelectRandomMaterial();
        } catch (const std::out_of_range& failure) {
          EXPECT_STREQ(failure.what(), "Cannot select a random item from an empty list");
          throw;
        }
      },
      std::out_of_range);
  engine::Material red("Red");
  engine::Material blue("Blue");
  audience->materialList = {engine::Ref<engine::Material>(&red),
                            engine::Ref<engine::Material>(&blue)};
  std::set<const engine::Material*> seen;
  // Calls the method directly and runs no frame, so the renderer still holds the listed material
  // itself and not a recoloured copy. Thirty draws from two entries make missing one very
  // unlikely.
  for (int i = 0; i < 30; ++i) {
    audience->SelectRandomMaterial();
    seen.insert(audience->meshRenderer->sharedMaterial());
  }
  EXPECT_EQ(seen, (std::set<const engine::Material*>{&red, &blue}));
}

// Activators over `count` alternatives each, and what their callbacks heard.
struct Alternatives {
  RandomMeshActivator* activator;
  // In the order of the activator's meshData, one object per entry.
  std::vector<engine::GameObject*> options;
  // Names passed to the activation callback, in the order of the calls.
  std::vector<std::string> heard;
};

class RandomMeshTest : public SceneDressingTest {
 protected:
  // Builds a holder with an activator and its options as children, all enabled for drawing. The
  // result lives on the heap because the callback keeps the address of its heard list; moving the
  // struct itself would leave that address stale.
  std::unique_ptr<Alternatives> MakeActivator(const std::string& name, int count,
                                              engine::GameObject* parent = nullptr) {
    auto made = std::make_unique<Alternatives>();
    engine::GameObject* holder = Make(name, glm::vec3(0.0f), parent);
    made->activator = holder->AddComponent<RandomMeshActivator>();
    for (int i = 0; i < count; ++i) {
      engine::GameObject* option = Make(name + "/" + std::to_string(i), glm::vec3(0.0f), holder);
      made->options.push_back(option);
      made->activator->meshData.push_back({engine::Ref<engine::GameObject>(option), true});
    }
    made->activator->OnRandomMeshActivation = [heard = &made->heard](engine::GameObject& shown) {
      heard->push_back(shown.Name());
    };
    return made;
  }
  // Looks at each option's own active flag, so an inactive parent makes no difference to the
  // answer.
  static std::vector<std::string> Shown(const Alternatives& alternatives) {
    std::vector<std::string> shown;
    for (engine::GameObject* option : alternatives.options) {
      if (option->ActiveSelf()) shown.push_back(option->Name());
    }
    return shown;
  }
};

TEST_F(RandomMeshTest, ShowsExactlyOneDrawnAlternativeAndTellsWhichOne) {
  for (const int count : {1, 3}) {
    SCOPED_TRACE(count);
    std::set<std::string> drawn;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      // Seeded before the activator is built and run, so that each round's draw depends on the
      // seed alone and a failure can be repeated.
      engine::Random::InitState(seed);
      std::unique_ptr<Alternatives> alternatives = MakeActivator("Prop", count);
      Frames(1);
      const std::vector<std::string> shown = Shown(*alternatives);
      ASSERT_EQ(shown.size(), 1u);
      // Equal lists mean that the callback ran exactly once and named the option left showing.
      EXPECT_EQ(alternatives->heard, shown);
      drawn.insert(shown.front());
      alternatives->activator->DisableMeshes();
      EXPECT_TRUE(Shown(*alternatives).empty());
      // Removes the holder with its options, so rounds do not pile up in the scene and the
      // callback cannot run once its list is gone at the end of the round.
      engine::DestroyImmediate(alternatives->activator->gameObject());
    }
    EXPECT_EQ(drawn.size(), static_cast<size_t>(count)) << "every alternative comes up";
  }
}

TEST_F(RandomMeshTest, AnActivatorWithoutAlternativesSaysSo) {
  engine::GameObject* empty = Make("Empty");
  empty->AddComponent<RandomMeshActivator>();
  // Has to exist before the frame, as the error is logged while that frame runs.
  engine::LogCapture log;
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Empty (RandomMeshActivator): no meshes to choose from"));
}

TEST_F(RandomMeshTest, AGroupDrawsAndHidesEveryActiveActivatorBelowIt) {
  engine::GameObject* stand = Make("Stand");
  auto* group = stand->AddComponent<RandomMeshActivatorGroup>();
  std::unique_ptr<Alternatives> left = MakeActivator("Left", 2, stand);
  std::unique_ptr<Alternatives> right = MakeActivator("Right", 3, stand);
  std::unique_ptr<Alternatives> stored = MakeActivator("Stored", 2, stand);
  // Switched off before the first frame, which is when the group gathers its activators; this is
  // why two are expected and not three.
  stored->activator->gameObject()->SetActive(false);
  Frames(1);
  ASSERT_EQ(group->RandomMeshActivators().size(), 2u);
  EXPECT_EQ(group->RandomMeshActivators()[0].Get(), left->activator);
  EXPECT_EQ(group->RandomMeshActivators()[1].Get(), right->activator);

  group->DisableAllMeshes();
  EXPECT_TRUE(Shown(*left).empty());
  EXPECT_TRUE(Shown(*right).empty());
  group->RandomizeMeshes();
  EXPECT_EQ(Shown(*left).size(), 1u);
  EXPECT_EQ(Shown(*right).size(), 1u);
  // A count of 2 also shows that the group does not draw by itself in the first frame: that would
  // have added a third call.
  EXPECT_EQ(left->heard.size(), 2u) << "its first frame, then the group's call";
}

TEST_F(SceneDressingTest, TheUvScrollerMovesTheNamedTextureOfItsOwnMaterial) {
  struct Case {
    const char* property;
    float x;
    float y;
  };
  const std::vector<Case> table = {{"_DetailTex", 0.5f, -0.25f}, {"_MainTex", 0.0f, 0.0f}};
  for (const Case& row : table) {
    SCOPED_TRACE(row.property);
    engine::GameObject* sign = Make("Sign");
    engine::MeshRenderer* renderer = Painted(sign);
    engine::MeshRenderer* neighbour = Painted(Make("Neighbour"));
    auto* scroller = sign->AddComponent<TextureUVScroller>();
    scroller->textureProperty = row.property;
    scroller->xScrollSpeed = row.x;
    scroller->yScrollSpeed = row.y;
    Frames(4);
    const glm::vec2 offset = renderer->sharedMaterial()->GetTextureOffset(row.property);
    EXPECT_NEAR(offset.x, static_cast<float>(Now() * row.x), 1e-5f);
    EXPECT_NEAR(offset.y, static_cast<float>(Now() * row.y), 1e-5f);
    // The neighbour began on the same material, so its zero offset shows that the scroller works
    // on a copy.
    EXPECT_EQ(neighbour->sharedMaterial()->GetTextureOffset(row.property), glm::vec2(0.0f));
    engine::DestroyImmediate(sign);
    engine::DestroyImmediate(neighbour->gameObject());
  }
}

TEST_F(SceneDressingTest, TheSpaceKeyPunchesTheCubeForwardAndBack) {
  engine::GameObject* cube = Make("Cube", {1.0f, 0.0f, 0.0f});
  // A yaw of 90 degrees turns forward to +x, so the punch shows in x and any drift in z would mean
  // that it ignored the rotation.
  cube->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
  cube->AddComponent<CubeTween>();
  Frames(2);
  EXPECT_EQ(cube->transform()->position(), glm::vec3(1.0f, 0.0f, 0.0f)) << "no key, no punch";

  engine::Input::State().QueueKey(engine::KeyCode::Space, true);
  Frames(1);
  // The release is queued only after the press has had a frame of its own, so the key does not
  // stay down through the punch.
  engine::Input::State().QueueKey(engine::KeyCode::Space, false);
  float furthest = 0.0f;
  // The <= adds one frame to the whole frames that fit the duration, so the punch has finished by
  // the time the final position is checked.
  for (int frame = 0; frame <= static_cast<int>(CubeTween::kPunchDuration / kFrame); ++frame) {
    const glm::vec3 at = cube->transform()->position();
    furthest = std::max(furthest, at.x);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f) << "along its forward, +x";
    Frames(1);
  }
  EXPECT_GT(furthest, 1.5f) << "pushed forward (as far as four frames show)";
  EXPECT_EQ(cube->transform()->position(), glm::vec3(1.0f, 0.0f, 0.0f));
}

// The component sits on one object and pulses another, so destroying the pulser leaves the target
// alive to be watched.
TEST_F(SceneDressingTest, PunchScaleLoopPulsesEveryIntervalBackToTheStartUntilDestroyed) {
  engine::GameObject* gem = Make("Gem");
  engine::GameObject* pulser = Make("Pulser");
  gem->transform()->SetLocalScale(glm::vec3(2.0f));
  auto* loop = pulser->AddComponent<DOPunchScaleLoop>();
  loop->target = gem->transform();
  loop->interval = 0.5f;
  loop->duration = 0.2f;
  loop->power = glm::vec3(1.0f);
  Frames(1);
  int pulses = 0;
  bool swinging = false;
  while (Now() < 1.9) {
    Frames(1);
    const bool off = gem->transform()->localScale() != glm::vec3(2.0f);
    // Counts only the change from resting to swinging, so a pulse that spans several frames counts
    // once.
    if (off && !swinging) ++pulses;
    swinging = off;
  }
  // Pulses start around 0.5, 1.0 and 1.5 s. The last is over by about 1.7 and the next would start
  // at 2.0, so at 1.9 the scale is at rest.
  EXPECT_EQ(pulses, 3);
  EXPECT_EQ(gem->transform()->localScale(), glm::vec3(2.0f));

  engine::DestroyImmediate(pulser);
  // Long enough for the pulses due at 2.0, 2.5 and 3.0 s to show up if the loop had outlived its
  // object.
  while (Now() < 3.2) {
    Frames(1);
    EXPECT_EQ(gem->transform()->localScale(), glm::vec3(2.0f));
  }
}

TEST_F(SceneDressingTest, BouncyScaleGrowsByItsFactorAndStartsOverEachHalfSecond) {
  engine::GameObject* star = Make("Star");
  star->transform()->SetLocalScale(glm::vec3(2.0f));
  star->AddComponent<DoScaleBouncy>()->factor = 1.5f;
  float largest = 0.0f;
  bool fellBack = false;
  float previous = 2.0f;
  // Covers two full half-second loops and the beginning of a third, so the restart is seen more
  // than once.
  while (Now() < 1.2) {
    Frames(1);
    const glm::vec3 scale = star->transform()->localScale();
    EXPECT_EQ(scale.x, scale.y);
    EXPECT_GE(scale.x, 2.0f - 1e-5f);
    // The upper bound is the starting scale times the factor, 2 * 1.5 = 3, so the scale neither
    // overshoots nor adds up from loop to loop.
    EXPECT_LE(scale.x, 3.0f + 1e-5f);
    largest = std::max(largest, scale.x);
    // The whole range is 1 unit, so losing more than half of it in one frame marks a jump back to
    // the start.
    if (scale.x < previous - 0.5f) fellBack = true;
    previous = scale.x;
  }
  EXPECT_GT(largest, 2.8f);
  EXPECT_TRUE(fellBack) << "each loop restarts from the starting size";
}

}  // namespace
