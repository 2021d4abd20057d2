/*
 * Feeds broken scenes, templates and assets to the loaders and checks that each is refused with
 * exactly one log line giving the file, the place and the reason. Cases() lists the documents with
 * their expected lines, the small builders above it write the JSON around the part under test, and
 * LoaderErrorsTest saves each one as "Bad" beside helper resources, loads it and compares the
 * captured log. Messages are compared in full, so a change of wording or pointer format in the
 * loaders must be matched here. The LoaderFileTest tests cover file and parser limits, and
 * ContentPathTest checks path strings without touching a file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serial/ContentPath.h"
#include "engine/serial/DocumentFile.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/setup/EngineTypes.h"
#include "support/TempContent.h"
#include "support/TestTypes.h"

namespace engine {
namespace {

using test::TempContent;

// Decides both where "Bad" is written (Scene in the scenes folder, the other two under Resources)
// and which load call the test makes.
enum class Kind { Scene, Template, Asset };

// One row of the table. The expected line is written with placeholders because the content folder
// is known only while the test runs.
struct BadDocument {
  // Becomes the last part of the test's name, so it must be unique in Cases() and hold only
  // letters, digits and underscores, as googletest demands.
  const char* label;
  Kind kind;
  // Raw file text rather than a JSON value, so that a row can hold text that does not parse at
  // all.
  std::string text;
  // $FILE is the document's file, $DIR the content folder.
  std::string expected;
};

// Replaces every occurrence, since a line about a cycle names the same file twice. The search
// resumes behind the inserted text, so a replacement that contains `from` is not expanded again.
// `from` must not be empty: an empty string is found at every position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Containers nested `levels` deep, the outermost being the scene document itself.
std::string Nested(int levels) {
  // The text starts with the object that counts as level 1, which is why both loops below start at
  // 1 and add levels - 1 lists. Nested(3) is {"objects": [[]]}.
  std::string text = "{\"objects\": ";
  for (int i = 1; i < levels; ++i)
    text += "[";
  for (int i = 1; i < levels; ++i)
    text += "]";
  return text + "}";
}

// The pointer to container number `containers` in the text from Nested, counted from the outside.
// Container 1 is the scene itself with an empty pointer, container 2 is the list at /objects, and
// each further one adds "/0". DeepPointer(65) is therefore "/objects" and 63 times "/0", the first
// container beyond the limit in Nested(65).
std::string DeepPointer(int containers) {
  std::string pointer = "/objects";
  for (int i = 2; i < containers; ++i)
    pointer += "/0";
  return pointer;
}

// One scene object with the given components (JSON), and a second object "p" holding a Wallet
// "w" and a Mover "m" for references to point at.
std::string SceneWith(const std::string& components) {
  // The object under test comes first, so its errors are found at /objects/0.
  // ObjectWithoutThatComponent relies on "p" carrying a Mover and nothing else: adding a Wallet
  // there would make its reference valid.
  return R"({"objects": [{"id": "self", "components": )" + components +
         R"(}, {"id": "p", "components": [{"type": "Mover", "id": "m"}]}]})";
}

// Puts the Mover at index 0 of the first object's components, which is the place kAt spells out.
// `fields` is a whole JSON object, braces included.
std::string MoverFields(const std::string& fields) {
  return SceneWith(R"([{"type": "Mover", "fields": )" + fields + "}]");
}

// The start of the expected line for a MoverFields document; a row appends the rest of the pointer
// and the reason. With "steps/1: ..." the pointer becomes /objects/0/components/0/fields/steps/1,
// the second item of the list. It also fits a SceneWith document whose faulty field is in its
// first component.
const std::string kAt = R"(scene "Bad" ($FILE) at /objects/0/components/0/fields/)";

// One instance of Crate (a Recorder and two Movers on its root, a Wallet below) with the given
// overrides.
std::string CrateWith(const std::string& overrides) {
  // `overrides` is inserted as it stands, so a row can pass something other than a list, as
  // OverridesNotAList does.
  return R"({"objects": [{"template": "Crate", "overrides": )" + overrides + "}]}";
}

// The counterpart of kAt for a template instance that is the first object of the scene. It stops
// at the object record, because these rows fail at different keys: template, position, components
// or overrides.
const std::string kInstanceAt = R"(scene "Bad" ($FILE) at /objects/0/)";

// Columns and lines in the syntax errors count from 1: in {"objects": [} the closing brace is the
// 14th character, hence column 14. When a referenced file fails, its own message is appended to
// the message of the document that named it, so one line leads from "Bad" down to the innermost
// cause. A cycle is reported at the reference that closes it, with the chain of names.
const std::vector<BadDocument>& Cases() {
  // Built on the first call, so kAt and kInstanceAt, defined earlier in the same source file, are
  // already initialized when the rows use them.
  static const std::vector<BadDocument> cases = {
      {"NotJson", Kind::Scene, "{\"objects\": [}",
       R"(scene "Bad" ($FILE): not JSON: syntax error at line 1, column 14)"},
      {"NotJsonLaterLine", Kind::Scene, "{\n  \"objects\": [\n    {\"name\": }\n  ]\n}",
       R"(scene "Bad" ($FILE): not JSON: syntax error at line 3, column 14)"},
      // Beyond a double's range: the parser refuses it with an error of its own kind.
      {"NumberTooLarge", Kind::Scene, R"({"objects": [{"name": "a", "position": [0, 1e400, 0]}]})",
       R"(scene "Bad" ($FILE) at /objects/0/position/1: the number 1e400 is out of range)"},
      {"NumberTooLargeAlone", Kind::Scene, "[1e400]",
       R"(scene "Bad" ($FILE) at /0: the number 1e400 is out of range)"},
      {"TemplateNumberTooLarge", Kind::Template, R"({"name": "Cart", "layer": -1E+400})",
       R"(template "Bad" ($FILE) at /layer: the number -1E+400 is out of range)"},
      {"AssetNumberTooLarge", Kind::Asset, R"({"type": "Tuning", "fields": {"gait": 1e400}})",
       R"(asset "Bad" ($FILE) at /fields/gait: the number 1e400 is out of range)"},
      // Designer values checked by their setters: the document gives the setter's reason.
      {"MassNotPositive", Kind::Scene,
       SceneWith(R"([{"type": "Rigidbody", "fields": {"mass": 0}}])"),
       kAt + "mass: a rigid body's mass must be a number of at least 1e-04, not 0"},
      {"FieldOfViewTooWide", Kind::Scene,
       SceneWith(R"([{"type": "Camera", "fields": {"fieldOfView": 180}}])"),
       kAt +
           "fieldOfView: a camera's field of view must be above 0 and below 180 degrees, not 180"},
      {"DuplicateKey", Kind::Scene, R"({"objects": [{"name": "a", "name": "b"}]})",
       R"(scene "Bad" ($FILE) at /objects/0/name: the key "name" is written twice)"},
      {"TooDeep", Kind::Scene, Nested(65),
       "scene \"Bad\" ($FILE) at " + DeepPointer(65) + ": nested deeper than 64 levels"},
      // 64 levels are allowed: this one fails only for what it holds.
      {"DeepestAllowed", Kind::Scene, Nested(64),
       R"(scene "Bad" ($FILE) at /objects/0: expected an object record, got a list)"},
      {"NotAScene", Kind::Scene, "[1]",
       R"(scene "Bad" ($FILE): expected {"objects": [...]}, got a list)"},
      {"UnknownTopKey", Kind::Scene, R"({"objects": [], "objcts": []})",
       R"(scene "Bad" ($FILE) at /objcts: unknown key "objcts")"},
      {"UnknownObjectKey", Kind::Scene, R"({"objects": [{"name": "a", "colour": 1}]})",
       R"(scene "Bad" ($FILE) at /objects/0/colour: unknown key "colour")"},
      {"NameNotString", Kind::Scene, R"({"objects": [{"name": 5}]})",
       R"(scene "Bad" ($FILE) at /objects/0/name: expected a string, got 5)"},
      {"UnknownLayer", Kind::Scene, R"({"objects": [{"layer": "Water"}]})",
       R"(scene "Bad" ($FILE) at /objects/0/layer: no layer is named "Water")"},
      {"LayerOutOfRange", Kind::Scene, R"({"objects": [{"layer": 40}]})",
       R"(scene "Bad" ($FILE) at /objects/0/layer: layer 40 is out of range (0 to 31))"},
      {"BadPosition", Kind::Scene, R"({"objects": [{"position": [1, 2]}]})",
       R"(scene "Bad" ($FILE) at /objects/0/position: expected [x, y, z], got a list)"},
      {"ZeroRotation", Kind::Scene, R"({"objects": [{"rotation": [0, 0, 0, 0]}]})",
       R"(scene "Bad" ($FILE) at /objects/0/rotation: a rotation cannot be [0, 0, 0, 0])"},
      {"BadEuler", Kind::Scene, R"({"objects": [{"rotation": {"euler": [0, "90", 0]}}]})",
       R"(scene "Bad" ($FILE) at /objects/0/rotation/euler: expected [x, y, z], got a list)"},
      {"UnknownComponentType", Kind::Scene, SceneWith(R"([{"type": "Walet"}])"),
       R"(scene "Bad" ($FILE) at /objects/0/components/0/type: unknown component type "Walet")"},
      {"AssetTypeAsComponent", Kind::Scene, SceneWith(R"([{"type": "Tuning"}])"),
       R"(scene "Bad" ($FILE) at /objects/0/components/0/type: unknown component type "Tuning")"},
      {"ComponentWithoutType", Kind::Scene, SceneWith(R"([{"fields": {}}])"),
       R"(scene "Bad" ($FILE) at /objects/0/components/0: a component record needs a "type")"},
      {"TransformAsComponent", Kind::Scene, SceneWith(R"([{"type": "Transform"}])"),
       R"(scene "Bad" ($FILE) at /objects/0/components/0/type: the Transform is written on the )"
       R"(object record (position, rotation, scale))"},
      {"UnknownComponentKey", Kind::Scene, SceneWith(R"([{"type": "Wallet", "feilds": {}}])"),
       R"(scene "Bad" ($FILE) at /objects/0/components/0/feilds: unknown key "feilds")"},
      {"UnknownField", Kind::Scene, MoverFields(R"({"sped": 1})"),
       kAt + R"(sped: Mover has no field "sped")"},
      {"WrongTypeInSecondComponent", Kind::Scene,
       SceneWith(R"([{"type": "Wallet"}, {"type": "Mover", "fields": {"speed": "fast"}}])"),
       R"(scene "Bad" ($FILE) at /objects/0/components/1/fields/speed: expected a number, )"
       R"(got "fast")"},
      {"BoolAsNumber", Kind::Scene, MoverFields(R"({"flag": 1})"),
       kAt + "flag: expected true or false, got 1"},
      {"FractionalInteger", Kind::Scene, MoverFields(R"({"count": 2.5})"),
       kAt + "count: expected an integer, got 2.5"},
      {"IntegerOutOfRange", Kind::Scene, MoverFields(R"({"count": 3000000000})"),
       kAt + "count: 3000000000 is out of range for an integer"},
      {"RefusedBySetter", Kind::Scene, MoverFields(R"({"level": -1})"),
       kAt + "level: the value is refused"},
      {"UnknownEnumMember", Kind::Scene, MoverFields(R"({"gait": "Fly"})"),
       kAt + R"(gait: expected one of "Walk", "Run", "Skate", got "Fly")"},
      {"BadHexColour", Kind::Scene, MoverFields(R"({"tint": "#GG0000"})"),
       kAt + R"(tint: expected [r, g, b, a] or "#RRGGBB[AA]", got "#GG0000")"},
      {"BadListItem", Kind::Scene, MoverFields(R"({"steps": [1, "two"]})"),
       kAt + R"(steps/1: expected an integer, got "two")"},
      {"UnknownRecordField", Kind::Scene, MoverFields(R"({"ranges": [{"min": 0}, {"mn": 0}]})"),
       kAt + R"(ranges/1/mn: Range has no field "mn")"},
      {"UnresolvedRef", Kind::Scene, MoverFields(R"({"target": "ghost"})"),
       kAt + R"(target: no object or component has the id "ghost")"},
      {"RefNotAnId", Kind::Scene, MoverFields(R"({"target": 3})"),
       kAt + "target: expected an id, got 3"},
      {"ObjectRefToComponent", Kind::Scene, MoverFields(R"({"target": "m"})"),
       kAt + R"(target: "m" is the id of a component, not of an object)"},
      {"ComponentRefOfOtherType", Kind::Scene, MoverFields(R"({"wallet": "m"})"),
       kAt + R"(wallet: the component "m" is a Mover, not a Wallet)"},
      {"ObjectWithoutThatComponent", Kind::Scene, MoverFields(R"({"wallet": "p"})"),
       kAt + R"(wallet: the object "p" has no Wallet)"},
      {"DuplicateObjectId", Kind::Scene, R"({"objects": [{"id": "a"}, {"id": "a"}]})",
       R"(scene "Bad" ($FILE) at /objects/1/id: the id "a" is already used at /objects/0/id)"},
      {"DuplicateIdOnComponent", Kind::Scene,
       R"({"objects": [{"id": "a", "children": [{"components": [{"type": "Wallet", "id": "a"}]}]}]})",
       R"(scene "Bad" ($FILE) at /objects/0/children/0/components/0/id: the id "a" is already )"
       R"(used at /objects/0/id)"},
      {"MissingAsset", Kind::Scene, MoverFields(R"({"tuning": "Configs/None"})"),
       kAt + R"(tuning: cannot load asset "Configs/None" ($DIR/Resources/Configs/None.json): )"
             "no such file"},
      {"AssetPathEscapes", Kind::Scene, MoverFields(R"({"tuning": "../Secret"})"),
       kAt + R"(tuning: cannot load asset "../Secret": a path may not contain "." or ".." parts)"},
      {"BadAssetInside", Kind::Scene, MoverFields(R"({"tuning": "Configs/Broken"})"),
       kAt + R"(tuning: cannot load asset "Configs/Broken" ($DIR/Resources/Configs/Broken.json) )"
             R"(at /fields/gravity: expected a number, got "down")"},
      {"AssetOfOtherClass", Kind::Scene, MoverFields(R"({"prefab": "Configs/Good"})"),
       kAt + R"(prefab: "Configs/Good" is a Tuning, not a Template)"},
      {"TemplateCycle", Kind::Template,
       R"({"components": [{"type": "Mover", "fields": {"prefab": "Loop"}}]})",
       R"(template "Bad" ($FILE) at /components/0/fields/prefab: cannot load template "Loop" )"
       R"(($DIR/Resources/Loop.json) at /components/0/fields/prefab: cannot load template "Bad" )"
       R"(($FILE): it refers back to itself: "Bad" -> "Loop" -> "Bad")"},
      {"UnknownTemplate", Kind::Scene, R"({"objects": [{"name": "a", "template": "Props/None"}]})",
       kInstanceAt + R"(template: cannot load template "Props/None" )"
                     R"(($DIR/Resources/Props/None.json): no such file)"},
      {"TemplatePathNotString", Kind::Scene, R"({"objects": [{"template": ["Crate"]}]})",
       kInstanceAt + "template: expected a template path, got a list"},
      {"TemplatePathEscapes", Kind::Scene, R"({"objects": [{"template": "/Crate"}]})",
       kInstanceAt + R"(template: cannot load template "/Crate": a path is relative to the )"
                     "content folder, not absolute"},
      {"InstanceOfAnAsset", Kind::Scene, R"({"objects": [{"template": "Configs/Good"}]})",
       kInstanceAt + R"(template: "Configs/Good" is a Tuning, not a Template)"},
      {"InstanceKeyAfterTemplate", Kind::Scene,
       R"({"objects": [{"template": "Crate", "position": [1, 2]}]})",
       kInstanceAt + "position: expected [x, y, z], got a list"},
      {"InstanceWithComponents", Kind::Scene,
       R"({"objects": [{"template": "Crate", "components": []}]})",
       kInstanceAt + R"(components: an instance has its template's components; "overrides" sets )"
                     "their fields"},
      {"InstanceOfItself", Kind::Template, R"({"name": "Bad", "template": "Bad"})",
       R"(template "Bad" ($FILE) at /template: cannot load template "Bad" ($FILE): it refers )"
       R"(back to itself: "Bad" -> "Bad")"},
      {"InstanceCycleThroughAnother", Kind::Template, R"({"children": [{"template": "Ring"}]})",
       R"(template "Bad" ($FILE) at /children/0/template: cannot load template "Ring" )"
       R"(($DIR/Resources/Ring.json) at /template: cannot load template "Bad" ($FILE): it )"
       R"(refers back to itself: "Bad" -> "Ring" -> "Bad")"},
      {"InstanceCycleBelowAScene", Kind::Scene, R"({"objects": [{"template": "Spiral"}]})",
       kInstanceAt + R"(template: cannot load template "Spiral" ($DIR/Resources/Spiral.json) at )"
                     R"(/template: cannot load template "Spiral" ($DIR/Resources/Spiral.json): )"
                     R"(it refers back to itself: "Spiral" -> "Spiral")"},
      {"OverridesNotAList", Kind::Scene, CrateWith(R"({"type": "Recorder"})"),
       kInstanceAt + "overrides: expected a list, got an object"},
      {"OverrideWithoutType", Kind::Scene, CrateWith(R"([{"fields": {}}])"),
       kInstanceAt + R"(overrides/0: an override needs a "type")"},
      {"OverrideOfUnknownType", Kind::Scene, CrateWith(R"([{"type": "Walet"}])"),
       kInstanceAt + R"(overrides/0/type: unknown component type "Walet")"},
      {"OverrideOfTransform", Kind::Scene, CrateWith(R"([{"type": "Transform"}])"),
       kInstanceAt + "overrides/0/type: the Transform is written on the object record "
                     "(position, rotation, scale)"},
      {"OverrideOfAComponentBelowTheRoot", Kind::Scene, CrateWith(R"([{"type": "Wallet"}])"),
       kInstanceAt + R"(overrides/0/type: the root of template "Crate" has no Wallet)"},
      {"OverrideOfOneOfTwo", Kind::Scene, CrateWith(R"([{"type": "Mover"}])"),
       kInstanceAt + R"(overrides/0/type: the root of template "Crate" has 2 Mover components; )"
                     "an override cannot tell them apart"},
      {"OverrideUnknownKey", Kind::Scene, CrateWith(R"([{"type": "Recorder", "field": {}}])"),
       kInstanceAt + R"(overrides/0/field: unknown key "field")"},
      {"OverrideUnknownField", Kind::Scene,
       CrateWith(R"([{"type": "Recorder", "fields": {"purse": null}}])"),
       kInstanceAt + R"(overrides/0/fields/purse: Recorder has no field "purse")"},
      // Override fields resolve with the scene's, against the scene's ids, not the template's.
      {"OverrideRefToATemplateId", Kind::Scene,
       CrateWith(R"([{"type": "Recorder", "fields": {"wallet": "coins"}}])"),
       kInstanceAt + R"(overrides/0/fields/wallet: no object or component has the id "coins")"},
      {"TemplateNotARecord", Kind::Template, "[]",
       R"(template "Bad" ($FILE): expected an object record, got a list)"},
      {"TemplateUnresolvedRef", Kind::Template,
       R"({"components": [{"type": "Mover", "fields": {"waypoints": [null, "nowhere"]}}]})",
       R"(template "Bad" ($FILE) at /components/0/fields/waypoints/1: no object or component )"
       R"(has the id "nowhere")"},
      {"TemplateIsAnAsset", Kind::Template, R"({"type": "Tuning"})",
       R"(template "Bad" ($FILE): is a Tuning, not a Template)"},
      {"AssetIsATemplate", Kind::Asset, R"({"name": "Cart"})",
       R"(asset "Bad" ($FILE): is a Template, not a Tuning)"},
      {"UnknownAssetType", Kind::Asset, R"({"type": "Tunning"})",
       R"(asset "Bad" ($FILE) at /type: unknown asset type "Tunning")"},
      {"UnknownAssetKey", Kind::Asset, R"({"type": "Tuning", "values": {}})",
       R"(asset "Bad" ($FILE) at /values: unknown key "values")"},
      {"AssetFieldWrongType", Kind::Asset, R"({"type": "Tuning", "fields": {"gait": 2}})",
       R"(asset "Bad" ($FILE) at /fields/gait: expected one of "Walk", "Run", "Skate", got 2)"},
  };
  return cases;
}

// Googletest builds a new fixture object for each document, so each one starts with its own
// TempContent and its own copies of the helper resources.
class LoaderErrorsTest : public ::testing::TestWithParam<BadDocument> {
 protected:
  // Cameras and bodies are registered with the renderer and physics, which these documents do
  // not start.
  static void SetUpTestSuite() { RegisterEngineTypes(Registry::Default()); }

  // Runs before the test body writes "Bad". Loop and Ring may name "Bad" before it exists, because
  // a reference is followed only when a document is loaded.
  void SetUp() override {
    // Called again for each document and by a LoaderFileTest test as well, so repeated
    // registration has to stay harmless.
    test::RegisterTestTypes();
    // Valid in itself, so a row that uses it where a Template is wanted can fail only because of
    // its class.
    content_.WriteResource("Configs/Good", R"({"type": "Tuning"})");
    // Readable JSON with a string where a number belongs: BadAssetInside needs an error that lies
    // in the referenced asset and not in the scene.
    content_.WriteResource("Configs/Broken",
                           R"({"type": "Tuning", "fields": {"gravity": "down"}})");
    // Closes a cycle with "Bad" through a reference in a component field, whereas Ring below
    // closes one through the "template" key. The two ways are tested separately.
    content_.WriteResource("Loop",
                           R"({"components": [{"type": "Mover", "fields": {"prefab": "Bad"}}]})");
    content_.WriteResource("Ring", R"({"template": "Bad"})");
    // Refers to itself, so the cycle lies wholly below the scene that uses it. The reported chain
    // is "Spiral" -> "Spiral" and does not include the scene.
    content_.WriteResource("Spiral", R"({"template": "Spiral"})");
    // The override rows depend on this exact shape. The single Recorder is a clear target, the two
    // Movers make an override ambiguous, and the Wallet sits on the child so that the root has
    // none. The id "coins" exists only inside the template, which lets OverrideRefToATemplateId
    // show that a scene cannot refer to it.
    content_.WriteResource("Crate", R"({"name": "Crate", "components": [
        {"type": "Recorder"}, {"type": "Mover"}, {"type": "Mover"}],
        "children": [{"components": [{"type": "Wallet", "id": "coins"}]}]})");
  }

  TempContent content_;
};

TEST_P(LoaderErrorsTest, RefusesTheWholeDocumentWithOneLine) {
  const BadDocument& bad = GetParam();
  // The returned path is what $FILE stands for in the expected line.
  const std::string file = bad.kind == Kind::Scene ? content_.WriteScene("Bad", bad.text)
                                                   : content_.WriteResource("Bad", bad.text);
  // Created after the files are written and before the load, so it is in place for whatever the
  // loader logs.
  LogCapture log;
  bool empty = false;
  // An Asset row is loaded as a Tuning and a Template row as a Template. AssetIsATemplate and
  // TemplateIsAnAsset depend on this, as each holds a file of the other class.
  switch (bad.kind) {
    case Kind::Scene:
      empty = JsonSceneSource().BuildScene("Bad") == nullptr;
      break;
    case Kind::Template:
      empty = !Resources::Load<Template>("Bad");
      break;
    case Kind::Asset:
      empty = !Resources::Load<test::Tuning>("Bad");
      break;
  }
  EXPECT_TRUE(empty);
  // Both placeholders may occur in one line: TemplateCycle has $FILE twice and $DIR once, while
  // InstanceCycleBelowAScene has $FILE once and $DIR twice.
  const std::string expected =
      Replace(Replace(bad.expected, "$FILE", file), "$DIR", content_.Dir().string());
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{expected});
  // The check above sees errors only. This one also rules out a warning or other message beside
  // the error.
  EXPECT_EQ(log.Lines().size(), 1u);
  // Nothing the document pulled in stays behind.
  for (const char* path :
       {"Bad", "Loop", "Ring", "Spiral", "Crate", "Configs/Good", "Configs/Broken"}) {
    // Well-formed files are in the list on purpose: Configs/Good and Crate can load without a
    // fault, yet must not stay loaded once the document that named them is refused. For paths a
    // row never refers to, the check holds trivially.
    EXPECT_FALSE(Resources::IsLoaded(path)) << path;
  }
}

// Names the tests by label, so a single document can be run with a filter ending in, for example,
// /TooDeep.
INSTANTIATE_TEST_SUITE_P(Documents, LoaderErrorsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LoaderFileTest, RefusesMissingAndOversizedFilesBeforeParsing) {
  test::RegisterTestTypes();
  TempContent content;
  {
    // The inner block ends this capture before the second one is created, keeping the two expected
    // errors apart.
    LogCapture log;
    EXPECT_EQ(JsonSceneSource().BuildScene("Nowhere"), nullptr);
    // There is no pointer in this line, since the failure concerns the file and not a place inside
    // it.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"scene \"Nowhere\" (" +
                                       (content.Dir() / "scenes/Nowhere.json").string() +
                                       "): no such file"});
  }
  // Valid JSON, so only the size can refuse it.
  std::string big = "{\"objects\": [], \"pad\": \"";
  // The padding alone fills the limit, and the 24 characters before it and 2 after it push the
  // file 26 bytes over. Deriving it from kMaxBytes keeps the file too large if the limit changes,
  // but the "8 MB" in the expected text must then be changed by hand.
  big.append(DocumentFile::kMaxBytes, 'x');
  big += "\"}";
  const std::string file = content.WriteResource("Big", big);
  LogCapture log;
  EXPECT_FALSE(Resources::Load<Template>("Big"));
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"template \"Big\" (" + file + "): larger than 8 MB"});
}

// Calls the parser directly, without a file or a loader, so the problem and the pointer can be
// checked separately.
TEST(LoaderFileTest, ParsesHostileNestingWithoutRecursingIntoIt) {
  // Far past the limit: the parse must stop at the limit, not run out of stack.
  std::string text(200000, '[');
  // The brackets are never closed, so the text is not valid JSON either. Getting the depth message
  // shows that the limit is met before the end of the text is.
  const ParsedDocument parsed = DocumentFile::Parse(text);
  EXPECT_EQ(parsed.problem, "nested deeper than 64 levels");
  // The refused list sits inside 64 others: "/0" 64 times.
  EXPECT_EQ(parsed.pointer.size(), 64u * 2u);
}

// A key written twice is found however wide its object, and only within it: the objects
// before and beside it, with the same keys, are not held against it.
TEST(LoaderFileTest, ARepeatedKeyIsFoundInAWideObjectAndOnlyThere) {
  // Makes 40 distinct members, k0 to k39, each followed by a comma. Whoever uses the string must
  // add one more member to keep the JSON valid.
  std::string wide;
  for (int i = 0; i < 40; ++i)
    wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  // The text is an owned string because some rows are joined from `wide` at run time. An empty
  // problem and pointer mean that the document is accepted.
  struct Case {
    std::string text;
    const char* problem;
    const char* pointer;
  };
  // Only the first row must be accepted: "a" and "b" recur in a sibling object and at deeper
  // levels, but never twice in one object. The second repeats the last of the 40 wide keys as a
  // 41st member. The last two have the repetition in a later object, so the pointer must name that
  // object: /1/k3 and /p/x.
  for (const Case& each : {
           Case{"[{\"a\": 1, \"b\": 2}, {\"a\": 1, \"b\": {\"a\": [{\"b\": 1}]}}]", "", ""},
           Case{"[{" + wide + "\"k39\": 0}]", "the key \"k39\" is written twice", "/0/k39"},
           Case{"[{" + wide + "\"z\": 0}, {\"k3\": 1, \"k3\": 2}]",
                "the key \"k3\" is written twice", "/1/k3"},
           Case{"{\"o\": {\"x\": 1}, \"p\": {\"x\": 1, \"y\": 2, \"x\": 3}}",
                "the key \"x\" is written twice", "/p/x"},
       }) {
    const ParsedDocument parsed = DocumentFile::Parse(each.text);
    EXPECT_EQ(parsed.problem, each.problem) << each.text;
    EXPECT_EQ(parsed.pointer, each.pointer) << each.text;
  }
}

struct PathCase {
  // A view with its own length, because two of the paths contain a NUL. A plain C string would end
  // there and test a different path.
  std::string_view path;
  const char* problem;
};

// The path as a test name can hold it: "../Secret" is "dotdot_Secret".
std::string PathCaseName(const ::testing::TestParamInfo<PathCase>& info) {
  const std::string_view path = info.param.path;
  if (path.empty()) return "Empty";
  std::string name;
  for (const char c : path) {
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can have for bytes above 127.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (c == '/') {
      name += '_';
    } else if (c == '.') {
      name += "dot";
    } else if (c == '\\') {
      name += "backslash";
    } else if (c == ':') {
      name += "colon";
    } else if (c != ' ') {
      // Any remaining byte is written as "x" and two hex digits, high half first. 0x7f gives 7 and
      // 15, so "x7f"; a NUL gives "x00".
      const auto byte = static_cast<unsigned char>(c);
      name += 'x';
      name += "0123456789abcdef"[byte >> 4];
      name += "0123456789abcdef"[byte & 15];
    }
  }
  return name;
}

// Holds no state; it only ties the PathCase parameter to the test.
class ContentPathTest : public ::testing::TestWithParam<PathCase> {};

// An empty problem stands for an accepted path, so the same comparison covers the two good paths
// in the list as well as the bad ones.
TEST_P(ContentPathTest, RefusesPathsThatCouldLeaveTheContentFolder) {
  EXPECT_EQ(ContentPath::Problem(GetParam().path), GetParam().problem) << GetParam().path;
}

// Some rows break more than one rule and so fix which reason is given. "/etc/passwd" starts with
// an empty part but is reported as absolute, and "Sandbox/Tree.json" with a trailing NUL is
// reported for the NUL and not the extension. Its length of 18 is 17 visible characters and the
// NUL. "v1.2/Cart" shows that a dot within a folder name is allowed.
INSTANTIATE_TEST_SUITE_P(
    Paths, ContentPathTest,
    ::testing::Values(
        PathCase{"Stages/Rink 02", ""}, PathCase{"v1.2/Cart", ""},
        PathCase{"", "the path is empty"},
        PathCase{"../Secret", "a path may not contain \".\" or \"..\" parts"},
        PathCase{"Stages/../../x", "a path may not contain \".\" or \"..\" parts"},
        PathCase{"./Cart", "a path may not contain \".\" or \"..\" parts"},
        PathCase{"/etc/passwd", "a path is relative to the content folder, not absolute"},
        PathCase{"C:/Windows", "a path is relative to the content folder, not absolute"},
        PathCase{"Stages\\Rink", "a path uses forward slashes only"},
        PathCase{"Stages//Rink", "a path has no empty parts"},
        PathCase{"Stages/", "a path has no empty parts"},
        PathCase{"Props/Cart.json", "a path is written without its extension"},
        PathCase{std::string_view("Sandbox/Tree.json\0", 18),
                 "a path may not contain NUL or control characters"},
        PathCase{std::string_view("Props\0/Cart", 11),
                 "a path may not contain NUL or control characters"},
        PathCase{"Props/Cart\n[error] forged", "a path may not contain NUL or control characters"},
        PathCase{"Props/Ca\x7frt", "a path may not contain NUL or control characters"}),
    PathCaseName);

}  // namespace
}  // namespace engine
