#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/store/Store.h"
#include "game/core/GameTypes.h"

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
        model_[key] = value;
        break;
      }
      case 1: {
        const std::uint32_t bits = reader.Word();
        Expect(store_->SetFloat(key, std::bit_cast<float>(bits)), "SetFloat failed");
        model_[key] = bits;
        break;
      }
      case 2: {
        std::string text = reader.Bytes(reader.Byte() % 48);
        Expect(store_->SetString(key, text), "SetString failed");
        model_[key] = std::move(text);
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

std::span<const Target> Targets() {
  static constexpr Target kTargets[] = {
      {"scene", &LoadScene},
      {"template", &LoadTemplate},
      {"asset", &LoadConfigurationAsset},
      {"store", &StoreAgainstModel},
  };
  return kTargets;
}

}  // namespace engine::fuzz
