#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/serial/DocumentFile.h"
#include "engine/serial/DocumentReader.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/store/Store.h"
#include "game/core/GameTypes.h"
#include "kits/remoteconfig/RemoteConfig.h"

namespace engine::fuzz {
namespace {

namespace fs = std::filesystem;

// The document under test is a file beside the real content, so that it can name the real
// templates and assets, and they can be loaded through it.
constexpr std::string_view kInputName = "FuzzInput";

// A folder of this process's own, in memory where the system has one (every input is written
// to a file), removed with everything in it when the process ends.
class WorkFolder {
 public:
  explicit WorkFolder(std::string_view purpose) {
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / ("axel-fuzz-" + std::string(purpose) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("fuzz: cannot make a work folder");
      std::abort();
    }
    path_ = pattern;
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", file.c_str());
    std::abort();
  }
}

// The engine, the game's types and a content folder: Resources/ holds links to every entry of
// the real Resources/ and the input; scenes/ holds the input.
class Content {
 public:
  static Content& Get() {
    static Content content;
    return content;
  }

  void WriteScene(const std::uint8_t* data, std::size_t size) const {
    WriteFile(dir_.Path() / "scenes" / (std::string(kInputName) + ".json"), data, size);
  }
  void WriteResource(const std::uint8_t* data, std::size_t size) const {
    WriteFile(dir_.Path() / "Resources" / (std::string(kInputName) + ".json"), data, size);
  }

  ~Content() { Resources::UnloadAll(); }

 private:
  Content() : dir_("content") {
    RegisterGameTypes(Registry::Default());
    const fs::path resources = dir_.Path() / "Resources";
    fs::create_directories(resources);
    fs::create_directories(dir_.Path() / "scenes");
    for (const auto& entry : fs::directory_iterator(fs::path(AXEL_ASSETS_DIR) / "Resources"))
      fs::create_directory_symlink(entry.path(), resources / entry.path().filename());
    Resources::SetContentRoot(dir_.Path());
    engine_.SetActiveScene(std::make_unique<Scene>("Fuzz"));
  }

  WorkFolder dir_;
  Engine engine_{EngineOptions{.fixedFrameTime = 0.02f, .seed = 1}};
};

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Reads the input as a program for the store model: each call takes what it needs, and an
// input that runs out reads as zeros, so every byte string is a valid program.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t Word() {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
      word = (word << 8) | Byte();
    return word;
  }
  std::string Bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count && !Done(); ++i)
      bytes += static_cast<char>(Byte());
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Keys that collide when a NUL truncates, a quote slips or a prefix is mistaken for the key.
std::string Key(Reader& reader) {
  static const std::string kKeys[] = {
      "coins", "coins\0x", std::string("coins\0", 6), "", "'; DROP TABLE entries; --", "Élodie ⛸",
  };
  const std::uint8_t pick = reader.Byte();
  if (pick < 0xf0) return kKeys[pick % std::size(kKeys)];
  return reader.Bytes(pick & 0x0f);
}

using Value = std::variant<int, std::uint32_t, std::string>;  // int, float bits, text

class StoreModel {
 public:
  static constexpr int kMaxSteps = 64;

  explicit StoreModel(fs::path dir) : dir_(std::move(dir)) {}

  void Run(Reader& reader) {
    Clear();
    store_ = Store::Open(dir_);
    if (store_->Opening() != StoreOpening::Opened) Broken("a fresh store did not open as one");
    // Long programs add little that short ones do not, and each write waits for a sync.
    for (int steps = 0; steps < kMaxSteps && !reader.Done(); ++steps)
      Step(reader);
    CheckAll();
    store_.reset();
  }

 private:
  void Clear() {
    for (const auto& entry : fs::directory_iterator(dir_))
      fs::remove(entry.path());
  }

  void Step(Reader& reader) {
    const std::uint8_t op = reader.Byte() % 11;
    const std::string key = op == 8 || op == 9 || op == 10 ? std::string() : Key(reader);
    switch (op) {
      case 0: {
        const int value = static_cast<int>(reader.Word());
        Expect(store_->SetInt(key, value), "SetInt failed");
        Write(key, value);
        break;
      }
      case 1: {
        const std::uint32_t bits = reader.Word();
        Expect(store_->SetFloat(key, std::bit_cast<float>(bits)), "SetFloat failed");
        Write(key, bits);
        break;
      }
      case 2: {
        std::string text = reader.Bytes(reader.Byte() % 48);
        Expect(store_->SetString(key, text), "SetString failed");
        Write(key, std::move(text));
        break;
      }
      case 3:
      case 4:
      case 5:
      case 6:
        Check(key);
        break;
      case 7:
        Expect(store_->DeleteKey(key), "DeleteKey failed");
        model_.erase(key);
        break;
      case 8:
        Expect(store_->DeleteAll(), "DeleteAll failed");
        model_.clear();
        break;
      case 9:
        // What the next session reads is what this one wrote.
        store_.reset();
        store_ = Store::Open(dir_);
        Expect(store_->Opening() == StoreOpening::Opened, "a reopened store was not usable");
        CheckAll();
        break;
      case 10:
        store_->StartLastGoodCopy();
        store_->FinishLastGoodCopy();
        break;
    }
  }

  // A write over a value of another type keeps that value under "<key>.unreadable" first.
  void Write(const std::string& key, Value value) {
    if (const auto it = model_.find(key);
        it != model_.end() && it->second.index() != value.index()) {
      Value old = it->second;
      Write(key + std::string(Store::kUnreadableSuffix), std::move(old));
    }
    model_[key] = std::move(value);
  }

  void CheckAll() {
    for (const auto& [key, value] : model_)
      Check(key);
  }

  void Check(const std::string& key) {
    constexpr int kIntFallback = -424242;
    constexpr std::uint32_t kFloatFallback =
        0x7fc01234;  // a NaN no write in a test makes by chance
    const auto it = model_.find(key);
    const Value* held = it == model_.end() ? nullptr : &it->second;
    const int* number = held ? std::get_if<int>(held) : nullptr;
    const std::uint32_t* bits = held ? std::get_if<std::uint32_t>(held) : nullptr;
    const std::string* text = held ? std::get_if<std::string>(held) : nullptr;

    Expect(store_->HasKey(key) == (held != nullptr), "HasKey disagrees");
    const StoredType type = !held    ? StoredType::Absent
                            : number ? StoredType::Int
                            : bits   ? StoredType::Float
                                     : StoredType::String;
    Expect(store_->TypeOf(key) == type, "TypeOf disagrees");
    Expect(store_->GetInt(key, kIntFallback) == (number ? *number : kIntFallback),
           "GetInt disagrees");
    Expect(std::bit_cast<std::uint32_t>(store_->GetFloat(
               key, std::bit_cast<float>(kFloatFallback))) == (bits ? *bits : kFloatFallback),
           "GetFloat disagrees");
    Expect(store_->GetString(key, "<fallback>") == (text ? *text : "<fallback>"),
           "GetString disagrees");
  }

  static void Expect(bool holds, const char* what) {
    if (!holds) Broken(std::string("store against its model: ") + what);
  }

  fs::path dir_;
  std::unique_ptr<Store> store_;
  std::map<std::string, Value> model_;
};

// A sound bank made from raw bits: every number is four bytes of the input taken as a float,
// so subnormals, infinities, NaNs and the largest values come as often as ordinary ones.
void BankFromBits(Reader& reader, SoundBank& bank) {
  const auto number = [&] { return std::bit_cast<float>(reader.Word()); };
  const auto integer = [&] { return static_cast<int>(reader.Word()); };
  static constexpr std::string_view kNotes[] = {"A4", "C#5", "Eb3", ".", "B8", "C0", "H4", "|"};
  const int sounds = 1 + reader.Byte() % 4;
  for (int i = 0; i < sounds; ++i) {
    SoundRecipe sound;
    sound.name = "S" + std::to_string(i);
    sound.seconds = number();
    sound.gain = number();
    const std::uint8_t flags = reader.Byte();
    sound.loop = (flags & 1) != 0;
    sound.bus = (flags & 2) != 0 ? AudioBus::Music : AudioBus::Effects;
    const int layers = reader.Byte() % 5;
    for (int j = 0; j < layers; ++j) {
      SynthLayer layer;
      const std::uint8_t kinds = reader.Byte();
      layer.wave = static_cast<Waveform>(kinds % 5);
      layer.filter = static_cast<FilterKind>((kinds / 5) % 4);
      for (float* field :
           {&layer.frequency, &layer.frequencyEnd, &layer.gain, &layer.start, &layer.length,
            &layer.attack, &layer.decay, &layer.sustain, &layer.release, &layer.vibratoHz,
            &layer.vibratoDepth, &layer.cutoff, &layer.cutoffEnd, &layer.resonance})
        *field = number();
      sound.layers.push_back(layer);
    }
    bank.sounds.push_back(std::move(sound));
  }
  if (reader.Done()) return;
  TuneRecipe tune;
  tune.name = "Tune";
  tune.bpm = number();
  tune.stepsPerBeat = integer();
  tune.gain = number();
  const int tracks = reader.Byte() % 3;
  for (int i = 0; i < tracks; ++i) {
    TuneTrack track;
    track.instrument = "S" + std::to_string(reader.Byte() % 5);
    const int steps = reader.Byte() % 17;
    for (int step = 0; step < steps; ++step)
      track.notes += std::string(kNotes[reader.Byte() % std::size(kNotes)]) + " ";
    track.gain = number();
    track.transpose = integer();
    tune.tracks.push_back(std::move(track));
  }
  bank.tunes.push_back(std::move(tune));
}

// What the bank accepts must build into numbers, and the mixer must hand the device numbers
// within full scale whatever it is given.
void SynthesiseWhatTheBankAccepts(const SoundBank& bank) {
  // Low, so that the longest sound the bank accepts stays quick to build; the checks do not
  // depend on the rate.
  constexpr int kRate = 2000;
  // As the audio system's budget, scaled: a recipe past it would be left out there too.
  constexpr std::size_t kBudget = 600u * kRate;
  const std::vector<std::string> problems = bank.Problems();
  const auto faulty = [&](const std::string& prefix) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
      return problem.starts_with(prefix + "/") || problem.starts_with(prefix + ":");
    });
  };
  std::vector<SoundRecipe> sounds;
  std::vector<std::vector<float>> built;
  std::size_t spent = 0;
  for (std::size_t i = 0; i < bank.sounds.size(); ++i) {
    if (faulty("/sounds/" + std::to_string(i))) continue;
    const std::size_t cost = SynthesisCost(bank.sounds[i], kRate);
    if (cost > kBudget - spent) continue;
    spent += cost;
    sounds.push_back(bank.sounds[i]);
    built.push_back(Synthesize(bank.sounds[i], kRate));
  }
  for (std::size_t i = 0; i < bank.tunes.size(); ++i) {
    if (faulty("/tunes/" + std::to_string(i))) continue;
    const std::size_t cost = SynthesisCost(bank.tunes[i], sounds, kRate);
    if (cost > kBudget - spent) continue;
    spent += cost;
    built.push_back(RenderTune(bank.tunes[i], sounds, kRate));
  }
  Mixer mixer(kRate);
  for (const std::vector<float>& samples : built) {
    for (const float sample : samples) {
      if (!std::isfinite(sample))
        Broken("a recipe the bank accepts built a sample of " + std::to_string(sample));
    }
    if (!samples.empty())
      mixer.Play({samples.data(), static_cast<std::uint32_t>(samples.size())}, {});
  }
  std::vector<float> out(2 * 512);
  mixer.Mix(out.data(), 512);
  for (const float sample : out) {
    if (!(std::fabs(sample) <= 1.0f)) Broken("the mixer gave " + std::to_string(sample));
  }
}

}  // namespace

int LoadScene(const std::uint8_t* data, std::size_t size) {
  Content& content = Content::Get();
  content.WriteScene(data, size);
  { std::unique_ptr<Scene> scene = JsonSceneSource().BuildScene(std::string(kInputName)); }
  Resources::UnloadAll();
  return 0;
}

int LoadTemplate(const std::uint8_t* data, std::size_t size) {
  Content& content = Content::Get();
  content.WriteResource(data, size);
  if (const Ref<Template> loaded = Resources::Load<Template>(kInputName)) {
    // A template that loads is one a designer can place: the copy must hold up too.
    if (GameObject* copy = Instantiate(*loaded)) DestroyImmediate(copy);
  }
  Resources::UnloadAll();
  return 0;
}

int LoadConfigurationAsset(const std::uint8_t* data, std::size_t size) {
  Content& content = Content::Get();
  content.WriteResource(data, size);
  Resources::LoadObject(kInputName, AssetType{typeid(Object), false, nullptr});
  Resources::UnloadAll();
  return 0;
}

int StoreAgainstModel(const std::uint8_t* data, std::size_t size) {
  static const WorkFolder dir("store");
  Reader reader(data, size);
  StoreModel(dir.Path()).Run(reader);
  return 0;
}

int LoadRemoteConfig(const std::uint8_t* data, std::size_t size) {
  static const WorkFolder dir("remote");
  WriteFile(dir.Path() / kits::RemoteConfig::kFileName, data, size);
  const kits::RemoteConfig config(dir.Path());
  // Whatever the file says, the kits' settings are numbers they can use: an ad's length, the
  // pacing of interstitials and the rates all stay finite, at least 0 and at most a day.
  for (const std::string_view name :
       {kits::RemoteConfig::kAdFillRate, kits::RemoteConfig::kAdLoadSeconds,
        kits::RemoteConfig::kAdDisplayFailureRate, kits::RemoteConfig::kInterstitialSeconds,
        kits::RemoteConfig::kRewardedSeconds, kits::RemoteConfig::kInterstitialFirstLevels,
        kits::RemoteConfig::kInterstitialFirstPlaySeconds,
        kits::RemoteConfig::kInterstitialIntervalSeconds}) {
    const double value = config.Number(name);
    if (!(value >= 0.0 && value <= 86400.0))
      Broken("remote setting " + std::string(name) + " reads " + std::to_string(value));
  }
  for (const std::string_view name :
       {kits::RemoteConfig::kSlingshotInput, std::string_view("anything")}) {
    (void)config.Flag(name, false);
    (void)config.Variable(name);
  }
  return 0;
}

int BuildSoundBank(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterAudioTypes(Registry::Default());
    return true;
  }();
  (void)registered;
  // A document when the input looks like one (the shipped bank and its mutations), else a bank
  // built from the bits themselves.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && text[first] == '{') {
    const ParsedDocument parsed = DocumentFile::Parse(text);
    if (!parsed.Ok()) return 0;
    ReadContext context(Registry::Default(), {"asset", "Audio/SoundBank", {}});
    const std::unique_ptr<Object> read = DocumentReader(context).ReadAsset(parsed.json);
    if (const auto* bank = dynamic_cast<const SoundBank*>(read.get()))
      SynthesiseWhatTheBankAccepts(*bank);
    return 0;
  }
  Reader reader(data, size);
  SoundBank bank;
  BankFromBits(reader, bank);
  SynthesiseWhatTheBankAccepts(bank);
  return 0;
}

std::span<const Target> Targets() {
  static constexpr Target kTargets[] = {
      {"scene", &LoadScene},
      {"template", &LoadTemplate},
      {"asset", &LoadConfigurationAsset},
      {"store", &StoreAgainstModel},
      {"remote_config", &LoadRemoteConfig},
      {"soundbank", &BuildSoundBank},
  };
  return kTargets;
}

}  // namespace engine::fuzz
