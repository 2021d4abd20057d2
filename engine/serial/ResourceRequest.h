#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/serial/DocumentFile.h"

namespace engine {

namespace detail {
// One asynchronous load, shared by its request and Resources.
struct PendingLoad {
  std::string path;
  std::type_index type = typeid(void);
  bool isTemplate = false;
  bool (*accepts)(const Object*) = nullptr;
  std::future<ParsedDocument> reading;  // not valid when nothing needs reading
  bool done = false;
  Ref<Object> asset;
  std::vector<std::function<void()>> callbacks;
};
}  // namespace detail

// The handle of Resources::LoadAsync.
template <typename T>
class ResourceRequest {
 public:
  explicit ResourceRequest(std::shared_ptr<detail::PendingLoad> load) : load_(std::move(load)) {}

  const std::string& Path() const { return load_->path; }
  bool IsDone() const { return load_->done; }
  // Done without an asset (the reason was logged).
  bool Failed() const { return load_->done && !load_->asset; }
  Ref<T> Asset() const { return Ref<T>(dynamic_cast<T*>(load_->asset.Get())); }

  // Runs on the main loop when the load is done, with the asset or an empty Ref; at once when
  // it is already done.
  void OnCompleted(std::function<void(Ref<T>)> callback) {
    if (load_->done) {
      callback(Asset());
      return;
    }
    detail::PendingLoad* load = load_.get();
    load_->callbacks.push_back([load, callback = std::move(callback)] {
      callback(Ref<T>(dynamic_cast<T*>(load->asset.Get())));
    });
  }

 private:
  std::shared_ptr<detail::PendingLoad> load_;
};

}  // namespace engine
