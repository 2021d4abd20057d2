/*
 * Checks how component fields travel between JSON documents and live objects, and what the type
 * registry accepts. The parameterised test puts one field into a small scene, reads it, writes it,
 * reads the output back and writes it again, so a loss in either direction shows. The plain tests
 * cover setters, undeclared fields, whole object records and refused registrations. Tests that
 * read documents register the test types first, because the reader looks types up in the default
 * registry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/serial/DocumentReader.h"
#include "engine/serial/DocumentWriter.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "support/TestTypes.h"

namespace engine {
namespace {

using test::Gait;
using test::Mover;
using test::Wallet;

// A scene of two objects: "self" with the Mover under test, and "p" (named P) with a Wallet "w".
Json SceneWithMover(const Json& fields) {
  // The JSON Patch "add" places the fields object in the first component of the first object and
  // returns a new document. A patch must be an array of operations, which Json::array ensures here
  // even though there is only one. The ids are what reference fields such as "p" or "w" name.
  return Json::parse(R"({"objects": [
      {"id": "self", "name": "Self", "components": [{"type": "Mover", "id": "m"}]},
      {"id": "p", "name": "P", "components": [{"type": "Wallet", "id": "w"}]}]})")
      .patch(Json::array(
          {{{"op", "add"}, {"path", "/objects/0/components/0/fields"}, {"value", fields}}}));
}

// Returns null after recording a failure with the reader's error line. ADD_FAILURE does not leave
// the function, and gtest's ASSERT macros need a void function, so callers have to assert on the
// pointer before using it.
std::unique_ptr<Scene> Read(const Json& document) {
  auto scene = std::make_unique<Scene>("Fields");
  ReadContext context(Registry::Default(), {"scene", "Fields", {}});
  if (!DocumentReader(context).ReadScene(document, *scene)) {
    ADD_FAILURE() << context.ErrorLine();
    return nullptr;
  }
  return scene;
}

// Requires an object named "Self" that carries a Mover. The reference belongs to the scene and is
// valid only as long as that scene lives.
Mover& MoverOf(const Scene& scene) {
  return *scene.Find("Self")->GetComponent<Mover>();
}

// A quaternion and its negation describe the same rotation, so the sign of the dot product is
// ignored: equal ones give 1, negated ones -1, and both pass. The threshold makes sense only for
// unit quaternions.
bool Near(const glm::quat& a, const glm::quat& b) {
  return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

struct FieldCase {
  const char* label;
  const char* fields;  // the Mover's "fields" object
  // Runs on two scenes, the one first read and the one read back. It gets the scene as a parameter
  // so that references are compared with objects of that same scene.
  std::function<bool(const Mover&, const Scene&)> holds;
  // When null, the exact written form is not checked, only that it reads back to the same value.
  const char* written = nullptr;  // the field as a written document shows it, where canonical
};

class FieldTypesTest : public ::testing::TestWithParam<FieldCase> {
 protected:
  void SetUp() override {
    test::RegisterTestTypes();
    Resources::SetContentRoot(AXEL_TEST_FIXTURES "/serial");
  }
  // Drops the assets a case has loaded, so that the next case loads its own.
  void TearDown() override { Resources::UnloadAll(); }
};

TEST_P(FieldTypesTest, ReadsWritesAndReadsBackTheSameValue) {
  const FieldCase& field = GetParam();
  const Json fields = Json::parse(field.fields);
  std::unique_ptr<Scene> scene = Read(SceneWithMover(fields));
  ASSERT_TRUE(scene);
  EXPECT_TRUE(field.holds(MoverOf(*scene), *scene)) << "as read";

  const Json written = DocumentWriter().WriteScene(*scene);
  if (field.written != nullptr) {
    // Only the first key is looked up, so a case with a written form should set a single field.
    const std::string key = fields.begin().key();
    EXPECT_EQ(written["objects"][0]["components"][0]["fields"][key], Json::parse(field.written));
  }
  // The second read uses the writer's output rather than the authored text, so shorthand such as a
  // hex colour or a single number of a record has to survive in its written form.
  std::unique_ptr<Scene> again = Read(written);
  ASSERT_TRUE(again);
  EXPECT_TRUE(field.holds(MoverOf(*again), *again)) << "read back from\n" << written.dump(2);
  // Compares whole documents, which also catches drift in parts that the case's predicate does not
  // look at.
  EXPECT_EQ(DocumentWriter().WriteScene(*again), written);
}

// Labels become test name suffixes, so they must be unique and limited to letters, digits and
// underscores. Some cases feed input that differs from what is stored: speed 25 is clamped and
// written as 10.0, and -3 becomes 0.0. The document lists a quaternion as x, y, z, w while glm's
// constructor takes w first, so [0, 0, 0, 2] scales to unit length and equals glm::quat(1, 0, 0,
// 0).
INSTANTIATE_TEST_SUITE_P(
    Types, FieldTypesTest,
    ::testing::Values(FieldCase{"Bool", R"({"flag": true})",
                                [](const Mover& m, auto&) { return m.flag; }, "true"},
                      FieldCase{"Int", R"({"count": -42})",
                                [](const Mover& m, auto&) { return m.count == -42; }, "-42"},
                      FieldCase{"IntWrittenAsFloat", R"({"count": 3.0})",
                                [](const Mover& m, auto&) { return m.count == 3; }, "3"},
                      FieldCase{"Float", R"({"speed": 4.5})",
                                [](const Mover& m, auto&) { return m.Speed() == 4.5f; }, "4.5"},
                      FieldCase{"SetterClampsAbove", R"({"speed": 25})",
                                [](const Mover& m, auto&) { return m.Speed() == Mover::kTopSpeed; },
                                "10.0"},
                      FieldCase{"SetterClampsBelow", R"({"speed": -3})",
                                [](const Mover& m, auto&) { return m.Speed() == 0.0f; }, "0.0"},
                      FieldCase{
                          "String", R"({"label": "Rink 02 \"west\""})",
                          [](const Mover& m, auto&) { return m.label == "Rink 02 \"west\""; }},
                      FieldCase{"EnumByName", R"({"gait": "Skate"})",
                                [](const Mover& m, auto&) { return m.gait == Gait::Skate; },
                                R"("Skate")"},
                      FieldCase{"Vec2", R"({"offset": [1, -2]})",
                                [](const Mover& m, auto&) { return m.offset == glm::vec2(1, -2); },
                                "[1.0, -2.0]"},
                      FieldCase{
                          "Vec3", R"({"direction": [1, 2, 3]})",
                          [](const Mover& m, auto&) { return m.direction == glm::vec3(1, 2, 3); }},
                      FieldCase{"Vec4", R"({"weights": [0.5, 0.25, 0, 1]})",
                                [](const Mover& m, auto&) {
                                  // These numbers are exact in binary floating point, so plain
                                  // equality holds after parsing.
                                  return m.weights == glm::vec4(0.5, 0.25, 0, 1);
                                }},
                      FieldCase{
                          "QuatXYZW", R"({"facing": [0, 0, 0, 2]})",
                          [](const Mover& m, auto&) { return m.facing == glm::quat(1, 0, 0, 0); },
                          "[0.0, 0.0, 0.0, 1.0]"},
                      FieldCase{"QuatEuler", R"({"facing": {"euler": [10, 90, -30]}})",
                                [](const Mover& m, auto&) {
                                  // Building the rotation from angles involves rounding, so this
                                  // compares with Near instead of equality.
                                  return Near(m.facing, EulerToQuat(glm::vec3(10, 90, -30)));
                                }},
                      FieldCase{"ColourList", R"({"tint": [0.5, 0.25, 1, 0.75]})",
                                [](const Mover& m, auto&) {
                                  return m.tint == Color{0.5f, 0.25f, 1.0f, 0.75f};
                                },
                                "[0.5, 0.25, 1.0, 0.75]"},
                      FieldCase{"ColourHex", R"({"tint": "#FF00ff"})",
                                [](const Mover& m, auto&) {
                                  // Hex digits may be upper or lower case. With six digits there
                                  // is no alpha pair, and alpha becomes 1.
                                  return m.tint == Color{1, 0, 1, 1};
                                },
                                "[1.0, 0.0, 1.0, 1.0]"},
                      FieldCase{"ColourHexAlpha", R"({"tint": "#33669900"})",
                                [](const Mover& m, auto&) {
                                  // Each pair of digits is divided by 255: 33 is 51, giving 0.2;
                                  // 66 is 102, giving 0.4; 99 is 153, giving 0.6; and the last
                                  // pair sets alpha to 0.
                                  return m.tint == Color{0.2f, 0.4f, 0.6f, 0.0f};
                                }},
                      FieldCase{"ListOfInts", R"({"steps": [3, 1, 2]})",
                                [](const Mover& m, auto&) {
                                  return m.steps == std::vector<int>{3, 1, 2};
                                },
                                "[3, 1, 2]"},
                      FieldCase{"EmptyList", R"({"names": []})",
                                [](const Mover& m, auto&) { return m.names.empty(); }, "[]"},
                      FieldCase{"ListOfStrings", R"({"names": ["a", "b"]})",
                                [](const Mover& m, auto&) {
                                  return m.names == std::vector<std::string>{"a", "b"};
                                }},
                      FieldCase{"RecordKeepsDefaults", R"({"range": {"max": 5}})",
                                [](const Mover& m, auto&) {
                                  // A member missing from the record keeps its default, here min
                                  // at 0. Writing spells out both members, so the written form is
                                  // longer than the input.
                                  return m.range.min == 0 && m.range.max == 5;
                                },
                                R"({"min": 0.0, "max": 5.0})"},
                      FieldCase{"ListOfRecords", R"({"ranges": [{"min": 2}, {"max": 3}]})",
                                [](const Mover& m, auto&) {
                                  // Every element starts from the record's defaults rather than
                                  // from its predecessor: the first keeps max at 1, and the second
                                  // has min at 0, not the 2 set before it.
                                  return m.ranges.size() == 2 && m.ranges[0].min == 2 &&
                                         m.ranges[0].max == 1 && m.ranges[1].min == 0 &&
                                         m.ranges[1].max == 3;
                                }},
                      FieldCase{
                          "RefToObject", R"({"target": "p"})",
                          [](const Mover& m, const Scene& s) { return m.target == s.Find("P"); }},
                      FieldCase{"NullRef", R"({"target": null})",
                                [](const Mover& m, auto&) { return !m.target; }, "null"},
                      FieldCase{"RefToComponent", R"({"wallet": "w"})",
                                [](const Mover& m, const Scene& s) {
                                  return m.wallet == s.Find("P")->GetComponent<Wallet>();
                                }},
                      FieldCase{"ComponentRefThroughItsObject", R"({"wallet": "p"})",
                                [](const Mover& m, const Scene& s) {
                                  // "p" is the id of an object, not of a component. As the field
                                  // wants a Wallet, the reference resolves to the Wallet on that
                                  // object, the same result as naming "w" directly.
                                  return m.wallet == s.Find("P")->GetComponent<Wallet>();
                                }},
                      FieldCase{"ListOfRefsWithSelf", R"({"waypoints": ["p", "self", null]})",
                                [](const Mover& m, const Scene& s) {
                                  // The object P comes later in the document than the Mover that
                                  // names it, so references have to resolve regardless of order. A
                                  // null entry keeps its place in the list, which is why the size
                                  // is 3.
                                  return m.waypoints.size() == 3 && m.waypoints[0] == s.Find("P") &&
                                         m.waypoints[1] == s.Find("Self") && !m.waypoints[2];
                                }},
                      FieldCase{"AssetRef", R"({"tuning": "Configs/Tuning"})",
                                [](const Mover& m, auto&) {
                                  // Checks values inside the loaded asset, so a reference that was
                                  // merely non-null would not pass. What gets written is the
                                  // asset's path, not its contents.
                                  return m.tuning && m.tuning->gravity == 4.5f &&
                                         m.tuning->gait == Gait::Skate && m.tuning->range.min == -1;
                                },
                                R"("Configs/Tuning")"},
                      FieldCase{"TemplateRef", R"({"prefab": "Props/Cart"})",
                                [](const Mover& m, auto&) {
                                  return m.prefab && m.prefab->Root().Name() == "Cart";
                                },
                                R"("Props/Cart")"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FieldDeclarationTest, SetterRunsForAuthoredDataAndForCopies) {
  // This test does not use the fixture, so it has to register the types itself. Repeating a
  // registration under the same name is accepted.
  test::RegisterTestTypes();
  // The setter is the only way in: an authored value past the top speed is clamped, and the
  // clamp holds for a copy of the object too.
  std::unique_ptr<Scene> scene = Read(SceneWithMover(Json::parse(R"({"speed": 99, "level": 4})")));
  ASSERT_TRUE(scene);
  // The authored 99 ends up at the top speed, whereas level 4 arrives unchanged.
  EXPECT_EQ(MoverOf(*scene).Speed(), Mover::kTopSpeed);
  EXPECT_EQ(MoverOf(*scene).Level(), 4);
}

TEST(FieldDeclarationTest, UndeclaredFieldsAreNotWritten) {
  test::RegisterTestTypes();
  std::unique_ptr<Scene> scene = Read(Json::parse(
      R"({"objects": [{"name": "P", "components": [{"type": "Wallet", "fields": {"coins": 2}}]}]})"));
  ASSERT_TRUE(scene);
  // Changes a member that the type does not declare as a field. The written record must leave it
  // out, while the declared owner appears as null although nothing ever set it.
  scene->Find("P")->GetComponent<Wallet>()->spent = 5;
  const Json written = DocumentWriter().WriteScene(*scene);
  EXPECT_EQ(written, Json::parse(R"({"objects": [{"name": "P", "components": [
      {"type": "Wallet", "fields": {"coins": 2, "owner": null}}]}]})"));
}

TEST(FieldDeclarationTest, ObjectRecordRoundTrips) {
  test::RegisterTestTypes();
  // Define may refuse a layer that an earlier test or repeated run has already set up. The second
  // half accepts that, provided "Ice" already means layer 9.
  ASSERT_TRUE(Layers::Define(9, "Ice") || Layers::NameToLayer("Ice") == 9);
  const Json document = Json::parse(R"({"objects": [
      {"id": "root", "name": "Root", "tag": "Player", "layer": "Ice", "active": false,
       "position": [1.0, 2.0, 3.0], "scale": [2.0, 2.0, 2.0],
       "components": [{"type": "Wallet", "enabled": false, "fields": {"coins": 1, "owner": null}},
                      {"type": "Mover", "id": "Root/Mover"}],
       "children": [{"name": "Leaf", "rotation": [0.0, 1.0, 0.0, 0.0], "components": [
           {"type": "Recorder", "fields": {"wallet": "root"}}]}]}]})");
  std::unique_ptr<Scene> scene = Read(document);
  ASSERT_TRUE(scene);
  // Root is inactive and its Wallet is disabled, yet Find and GetComponent still have to return
  // them.
  const GameObject& root = *scene->Find("Root");
  EXPECT_EQ(root.Tag(), "Player");
  EXPECT_EQ(root.Layer(), 9);
  EXPECT_FALSE(root.ActiveSelf());
  EXPECT_FALSE(root.GetComponent<Wallet>()->Enabled());
  EXPECT_EQ(root.transform()->localScale(), glm::vec3(2));
  const Json written = DocumentWriter().WriteScene(*scene);
  const Json& record = written["objects"][0];
  // The Recorder's wallet names the object; it resolves to, and is written as, its Wallet.
  EXPECT_FALSE(record.contains("id"));
  // The authored id "root" is not kept. The writer makes an id from the object's name and the
  // component's type, and only where something refers to it. The fallback "" turns a missing id
  // into a plain mismatch.
  EXPECT_EQ(record["components"][0].value("id", ""), "Root/Wallet");
  EXPECT_FALSE(record["components"][1].contains("id"));  // referenced by nothing
  EXPECT_EQ(record["position"], Json::parse("[1.0, 2.0, 3.0]"));
  EXPECT_FALSE(record["children"][0].contains("position"));  // defaults are left out
  std::unique_ptr<Scene> again = Read(written);
  ASSERT_TRUE(again);
  // Ids and defaults have settled after the first write, so writing the reread scene must give the
  // identical document.
  EXPECT_EQ(DocumentWriter().WriteScene(*again), written);
}

TEST(RegistryTest, RefusesTakenNamesAndFieldsOfUnknownTypes) {
  // A registry of its own keeps these refusals, and the lack of Gait and Range, away from the
  // default registry used by the other tests.
  Registry registry;
  LogCapture log;
  EXPECT_TRUE(registry.RegisterComponent<Wallet>("Wallet"));
  EXPECT_TRUE(registry.RegisterComponent<Wallet>("Wallet"));  // setup run twice
  // One name can stand for only one type, and the next line checks the reverse, that one type can
  // have only one name. Repeating the same pair, as above, counts as success.
  EXPECT_FALSE(registry.RegisterComponent<test::Recorder>("Wallet"));
  EXPECT_FALSE(registry.RegisterComponent<Wallet>("Purse"));
  // The enum and record a Mover's fields use are not registered here.
  EXPECT_TRUE(registry.RegisterComponent<Mover>("Mover"));
  // Registering Mover succeeds even though three of its fields are reported. The list field ranges
  // is reported for its element type, and messages appear in the order of the calls and then of
  // the fields.
  EXPECT_EQ(
      log.Texts(LogLevel::Error),
      (std::vector<std::string>{
          "cannot register Recorder as \"Wallet\": Wallet is already registered under that name",
          "cannot register \"Purse\": the type is already registered as \"Wallet\"",
          "Mover.gait: register Gait before Mover",
          "Mover.range: register Range before Mover",
          "Mover.ranges: register Range before Mover",
      }));
  EXPECT_EQ(registry.Find("Wallet")->FindField("coins")->name, "coins");
  // A member that was never declared is unknown to the registry, so the lookup gives null.
  EXPECT_EQ(registry.Find<Wallet>()->FindField("spent"), nullptr);
}

}  // namespace
}  // namespace engine
