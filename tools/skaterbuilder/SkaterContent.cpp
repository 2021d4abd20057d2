/*
 * Builds the skaters' content as JSON texts in memory, then writes them out or checks them against
 * the disk. BuildSkaters reads the trigger names from the tricks catalogue, passes them to the
 * player's and the partner's animator controllers, and adds clips, materials, templates and icons,
 * each stored under its path relative to the assets folder. Both controllers start from one shared
 * machine and append states of their own. WriteSkaters and CompareSkaters work on that finished
 * map, so the writing and the check use the same texts.
 */
#include "tools/skaterbuilder/SkaterContent.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "game/skaters/SkaterParameters.h"
#include "tools/skaterbuilder/SkaterRig.h"
#include "tools/stagebuilder/DocumentText.h"
#include "tools/stagebuilder/Records.h"

namespace skatertool {
namespace {

using engine::Json;
namespace P = SkaterParameters;

// Clip paths carry no extension: `put` in BuildSkaters adds the Resources folder and ".json".
// "Fall" becomes Animation/Skaters/Fall here and Resources/Animation/Skaters/Fall.json on disk.
std::string Clip(const std::string& name) {
  return std::string(kClipFolder) + "/" + name;
}

// A default of 0 is left out of the record, so whoever reads it has to take a missing "default" as
// zero.
Json Parameter(std::string_view name, std::string_view type, float value = 0.0f) {
  Json p = {{"name", name}, {"type", type}};
  if (value != 0.0f) p["default"] = value;
  return p;
}

// If and IfNot carry no threshold. The "Less" conditions further down need one and are spelt out
// where they are used.
Json If(std::string_view parameter) {
  return {{"mode", "If"}, {"parameter", parameter}};
}
Json IfNot(std::string_view parameter) {
  return {{"mode", "IfNot"}, {"parameter", parameter}};
}

// Empty conditions are dropped instead of being written as an empty list.
Json Transition(const std::string& from, const std::string& to, Json conditions, float duration) {
  Json t = {{"from", from}, {"to", to}, {"duration", duration}};
  if (!conditions.empty()) t["conditions"] = std::move(conditions);
  return t;
}

// Exit time 1 stands for the end of the source clip. Conditions, where given, are kept beside it;
// with an empty array the end of the clip alone decides.
Json AfterClip(const std::string& from, const std::string& to, Json conditions, float duration) {
  Json t = Transition(from, to, std::move(conditions), duration);
  t["hasExitTime"] = true;
  t["exitTime"] = 1.0f;
  return t;
}

// Only a one-shot state writes "loop"; a looping one leaves the key out. State and clip have
// separate names because a trick's state is named after its trigger but plays TrickClip(trick).
Json Single(const std::string& name, const std::string& clip, bool loop) {
  Json s = {{"name", name}, {"clip", Clip(clip)}};
  if (!loop) s["loop"] = false;
  return s;
}

// What the player and the partner share: the skating stroke blended between upright and low,
// falls, backwards skating, the menu idle and one state per trick, each trick fired by its own
// trigger and handing back to the stroke (or, in the tricks menu, to the menu idle).
struct Machine {
  // Starting as arrays keeps a list that gets no entries an empty list in the file instead of
  // null.
  Json parameters = Json::array();
  Json states = Json::array();
  Json transitions = Json::array();
};

// A trigger name serves as parameter, as state name and as the condition that starts the state, so
// the three must stay spelt alike. Each trick adds one parameter, one state and four transitions:
// ten tricks give 5 + 10 = 15 states and 3 + 40 = 43 transitions before the callers append theirs.
Machine SharedMachine(const std::vector<std::string>& tricks) {
  Machine m;
  for (const SkaterParameters::Parameter& p : SkaterParameters::kAll)
    m.parameters.push_back(Parameter(p.name, p.type, p.defaultValue));
  for (const std::string& trick : tricks)
    m.parameters.push_back(Parameter(trick, "Trigger"));

  m.states.push_back(Single("Idle", "Idle", true));
  m.states.push_back(Single("IdleMenu", "IdleMenu", true));
  // This state blends two motions instead of playing one clip, so Single cannot build it. A blend
  // value of 0 is the upright stroke and 1 the low one.
  m.states.push_back({{"name", "Skate Run"},
                      {"blendParameter", P::kRunLowBlend},
                      {"motions", Json::array({{{"clip", Clip("Skate Upright")}, {"threshold", 0}},
                                               {{"clip", Clip("Skate Low")}, {"threshold", 1}}})}});
  m.states.push_back(Single("Skate Back", "Skate Back", true));
  m.states.push_back(Single("Fall", "Fall", false));
  for (const std::string& trick : tricks)
    m.states.push_back(Single(trick, TrickClip(trick), false));

  m.transitions.push_back(Transition("", "Skate Run", Json::array({If(P::kStartSkate)}), 0.2f));
  m.transitions.push_back(Transition("", "Skate Back", Json::array({If(P::kBackSkate)}), 0.25f));
  m.transitions.push_back(Transition("", "Fall", Json::array({If(P::kFall)}), 0.08f));
  for (const std::string& trick : tricks) {
    Json t = Transition("", trick, Json::array({If(trick)}), 0.08f);
    // A second move straight after the first starts its trick over.
    t["canTransitionToSelf"] = true;
    m.transitions.push_back(std::move(t));
    // The end of a trick has two exits, and the menu condition tells them apart. Without it both
    // would be due at the same moment.
    m.transitions.push_back(
        AfterClip(trick, "Skate Run", Json::array({IfNot("TrickMenu")}), 0.15f));
    m.transitions.push_back(AfterClip(trick, "IdleMenu", Json::array({If(P::kTrickMenu)}), 0.2f));
    // A move cut short (a reset, an onboarding pause) goes back to skating at once.
    m.transitions.push_back(Transition(
        trick, "Skate Run",
        Json::array({{{"mode", "Less"}, {"parameter", P::kMoveIndex}, {"threshold", -0.5f}},
                     IfNot("TrickMenu")}),
        0.15f));
  }
  return m;
}

// Takes the machine over and moves its lists out, so callers finish adding states and transitions
// before this call.
Json Controller(Machine m, const std::string& defaultState) {
  return {{"type", "AnimatorController"},
          {"fields",
           {{"parameters", std::move(m.parameters)},
            {"states", std::move(m.states)},
            {"defaultState", defaultState},
            {"transitions", std::move(m.transitions)}}}};
}

Json MaterialDocument(const glm::vec4& colour, float smoothness, float rim,
                      const glm::vec4& rimColour) {
  return {{"type", "Material"},
          {"fields",
           {{"color", stagetool::Color(colour)},
            {"smoothness", smoothness},
            {"rimStrength", rim},
            {"rimColor", stagetool::Color(rimColour)}}}};
}

// Moves each channel the given share of the way to white: 0.2 with amount 0.6 gives 0.2 + 0.8 *
// 0.6 = 0.68. Channels within 0 to 1 stay there, and alpha is set to 1 whatever the input had.
glm::vec4 Lighter(const glm::vec4& c, float amount) {
  return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount,
          1.0f};
}

// Reads the bytes unchanged, without line-end translation, because the callers compare them with
// generated text. A file that cannot be opened comes back as empty text, not as an error.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> TrickTriggers(const std::filesystem::path& assetsDir) {
  const std::filesystem::path file = assetsDir / "Resources/Configs/TricksConfig.json";
  const std::string text = ReadText(file);
  Json config;
  try {
    // A missing catalogue reads as empty text, which is not valid JSON, so it is reported here
    // too, with the file's path in front of the parser's message.
    config = Json::parse(text);
  } catch (const std::exception& error) {
    throw std::runtime_error(file.generic_string() + ": " + error.what());
  }
  std::vector<std::string> triggers;
  const Json& tricks = config["fields"]["availableTricks"];
  // Triggers keep the catalogue's order, and repeats are not merged. The error names the entry by
  // its index from 0, so the fourth trick shows up as /fields/availableTricks/3/animatorTrigger.
  for (size_t i = 0; i < tricks.size(); ++i) {
    const Json& trigger = tricks[i]["animatorTrigger"];
    if (!trigger.is_string() || trigger.get<std::string>().empty()) {
      throw std::runtime_error(file.generic_string() + ": /fields/availableTricks/" +
                               std::to_string(i) + "/animatorTrigger: a trick needs a trigger");
    }
    triggers.push_back(trigger.get<std::string>());
  }
  return triggers;
}

}  // namespace

Json PlayerController(const std::vector<std::string>& tricks) {
  Machine m = SharedMachine(tricks);
  m.states.push_back(Single("Stumble", "Stumble", false));
  // The final jump loops and no transition names it as its source, so its pose lasts until a
  // trigger calls for another state, normally the landing. The clip's length therefore need not
  // match the flight.
  m.states.push_back(Single("Final Jump", "Final Jump", true));
  m.states.push_back(Single("Final Landing", "Final Landing", false));
  m.transitions.push_back(Transition("", "Stumble", Json::array({If(P::kStumble)}), 0.1f));
  m.transitions.push_back(AfterClip("Stumble", "Skate Run", Json::array(), 0.15f));
  // From the finish line the player skates backwards into the final jump.
  m.transitions.push_back(Transition("", "Skate Back", Json::array({If(P::kSkateFinished)}), 0.3f));
  m.transitions.push_back(Transition("", "Final Jump", Json::array({If(P::kJump)}), 0.15f));
  m.transitions.push_back(
      Transition("", "Final Landing", Json::array({If(P::kFinalLanding)}), 0.1f));
  // The partner's throw has a clip of its own instead of a trick; it hands back to skating at
  // the landing, or as soon as the move is cut short.
  m.parameters.push_back(Parameter(P::kThrow, "Trigger"));
  m.states.push_back(Single("Throw", "Throw", false));
  m.transitions.push_back(Transition("", "Throw", Json::array({If(P::kThrow)}), 0.06f));
  m.transitions.push_back(AfterClip("Throw", "Skate Run", Json::array(), 0.12f));
  // The limit of -0.5 lies halfway between -1 and 0: a move index of -1 passes, while 0 and above
  // does not.
  m.transitions.push_back(Transition(
      "Throw", "Skate Run",
      Json::array({{{"mode", "Less"}, {"parameter", P::kMoveIndex}, {"threshold", -0.5f}}}),
      0.12f));
  return Controller(std::move(m), "Idle");
}

Json PartnerController(const std::vector<std::string>& tricks) {
  // The same SkateFinished condition that turns the player to Skate Back leads to Finish here, so
  // the two machines part at the finish line.
  Machine m = SharedMachine(tricks);
  m.states.push_back(Single("Finish", "Finish", false));
  // The partner stops at the finish line in a glide of its own.
  m.transitions.push_back(Transition("", "Finish", Json::array({If(P::kSkateFinished)}), 0.3f));
  return Controller(std::move(m), "Idle");
}

Json AuraClip() {
  // The aura pops from 0.2 up to 1.6 and settles at 1.0. The last key falls on the clip's length
  // of 0.6 and matches the scale of the Aura Rest clip, so the handover shows no jump; change them
  // together.
  Json scales = Json::array({{{"time", 0}, {"value", stagetool::Vec(glm::vec3(0.2f))}},
                             {{"time", 0.25f}, {"value", stagetool::Vec(glm::vec3(1.6f))}},
                             {{"time", 0.6f}, {"value", stagetool::Vec(glm::vec3(1.0f))}}});
  return {{"type", "AnimationClip"},
          {"fields",
           {{"length", 0.6f},
            {"tracks", Json::array({{{"path", ""}, {"scales", std::move(scales)}}})}}}};
}

Json AuraController() {
  Json rest = Json::array({{{"time", 0}, {"value", stagetool::Vec(glm::vec3(1.0f))}}});
  // No transition here leads to AuraScale, so it has to be started from outside by its state name;
  // it then returns to Rest by itself when its clip ends.
  return {{"type", "AnimatorController"},
          {"fields",
           {{"states",
             Json::array({{{"name", "Rest"}, {"clip", Clip("Aura Rest")}},
                          {{"name", "AuraScale"}, {"clip", Clip("Aura Scale")}, {"loop", false}}})},
            {"defaultState", "Rest"},
            {"transitions", Json::array({AfterClip("AuraScale", "Rest", Json::array(), 0.1f)})}}}};
}

BuiltSkaters BuildSkaters(const std::filesystem::path& assetsDir) {
  BuiltSkaters content;
  // Files are keyed by path, so a second document put under the same path replaces the first.
  auto put = [&](const std::string& path, const Json& document) {
    content.files[std::filesystem::path("Resources") / (path + ".json")] =
        stagetool::FormatDocument(document);
  };
  // Done first, so that a faulty catalogue stops the build with an exception before anything else
  // is made.
  const std::vector<std::string> tricks = TrickTriggers(assetsDir);
  for (const ClipDescription& clip : SkaterClips())
    put(Clip(clip.name), BuildClip(clip));
  put(Clip("Aura Scale"), AuraClip());
  put(Clip("Aura Rest"),
      {{"type", "AnimationClip"},
       {"fields",
        {{"tracks",
          Json::array(
              {{{"path", ""},
                {"scales",
                 Json::array({{{"time", 0}, {"value", stagetool::Vec(glm::vec3(1.0f))}}})}}})}}}});
  put(Clip("Player Controller"), PlayerController(tricks));
  put(Clip("Partner Controller"), PartnerController(tricks));
  put(Clip("Aura Controller"), AuraController());

  // Skin and hair are made once per character, costume, trim and tights once per skin: a character
  // with three skins gets 2 + 3 * 3 = 11 materials. The suffixes must match those in DressOf,
  // since the templates find their materials by name. Skin names share one folder, so they must
  // differ between characters as well.
  auto materials = [&](const CharacterLook& look) {
    const std::string folder = std::string(kMaterialFolder) + "/";
    put(folder + look.name + " Skin",
        MaterialDocument(look.skin, 0.2f, 0.25f, Lighter(look.skin, 0.6f)));
    put(folder + look.name + " Hair",
        MaterialDocument(look.hairColor, 0.55f, 0.3f, Lighter(look.hairColor, 0.5f)));
    for (const SkinLook& skin : look.skins) {
      put(folder + skin.name + " Costume",
          MaterialDocument(skin.costume, 0.5f, 0.65f, Lighter(skin.costume, 0.55f)));
      put(folder + skin.name + " Trim",
          MaterialDocument(skin.trim, 0.85f, 0.9f, Lighter(skin.trim, 0.7f)));
      put(folder + skin.name + " Tights",
          MaterialDocument(skin.tights, 0.35f, 0.35f, Lighter(skin.tights, 0.4f)));
    }
  };
  for (const CharacterLook& look : Characters()) {
    materials(look);
    for (const SkinLook& skin : look.skins) {
      put(std::string(kSkaterFolder) + "/" + skin.name, BuildPlayer(look, skin));
      put(std::string(kSkinIconFolder) + "/" + skin.name, BuildSkinIcon(look, skin));
    }
  }
  // The partner is not in Characters(), so its materials and template are added separately, and it
  // gets no menu icon.
  materials(PartnerLook());
  put(std::string(kSkaterFolder) + "/Partner", BuildPartner());
  const std::string folder = std::string(kMaterialFolder) + "/";
  // These five are shared by the skaters; DressBone refers to them by exactly these names.
  put(folder + "Boot White", MaterialDocument({0.97f, 0.96f, 0.94f, 1}, 0.7f, 0.4f, {1, 1, 1, 1}));
  put(folder + "Boot Black",
      MaterialDocument({0.06f, 0.06f, 0.07f, 1}, 0.8f, 0.5f, {0.6f, 0.6f, 0.7f, 1}));
  put(folder + "Blade", MaterialDocument({0.8f, 0.84f, 0.9f, 1}, 0.95f, 0.9f, {1, 1, 1, 1}));
  put(folder + "Eye", MaterialDocument({0.08f, 0.06f, 0.1f, 1}, 0.9f, 0.0f, {1, 1, 1, 1}));
  put(folder + "Lips", MaterialDocument({0.8f, 0.32f, 0.38f, 1}, 0.5f, 0.0f, {1, 1, 1, 1}));
  return content;
}

std::vector<std::filesystem::path> WriteSkaters(const BuiltSkaters& content,
                                                const std::filesystem::path& assetsDir) {
  std::vector<std::filesystem::path> changed;
  // Files below the assets folder that the map does not hold are left alone, so the output of a
  // renamed skin has to be deleted by hand.
  for (const auto& [relative, text] : content.files) {
    const std::filesystem::path file = assetsDir / relative;
    // Files that already hold the right text are skipped, which keeps their timestamps and leaves
    // them out of the returned list. The existence test matters because ReadText gives empty text
    // for a missing file.
    if (std::filesystem::exists(file) && ReadText(file) == text) continue;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    changed.push_back(relative);
  }
  return changed;
}

std::vector<std::string> CompareSkaters(const BuiltSkaters& content,
                                        const std::filesystem::path& assetsDir) {
  // Reads only and changes nothing on disk. An empty result means that each generated file exists
  // with identical bytes; extra files are not reported.
  std::vector<std::string> problems;
  for (const auto& [relative, text] : content.files) {
    const std::filesystem::path file = assetsDir / relative;
    if (!std::filesystem::exists(file)) {
      problems.push_back(relative.generic_string() + ": missing; run axel_skaterbuilder");
    } else if (ReadText(file) != text) {
      problems.push_back(relative.generic_string() +
                         ": differs from what the skater builder makes; run axel_skaterbuilder");
    }
  }
  return problems;
}

}  // namespace skatertool
