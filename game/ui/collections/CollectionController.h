#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvents.h"
#include "game/core/Wallet.h"
#include "game/ui/UIController.h"

// What the skins and the tricks menus do alike: the way back home and into a level, the buy
// and gift buttons, the balance, and a grid of buttons made once and reused at every filling.
template <typename V>
class CollectionController : public UIController<V> {
 public:
  void Init() override {
    UIController<V>::Init();
    V& view = this->RequiredView();
    if (view.backBtn) {
      view.backBtn->onClick.AddListener([] { GameEvents::Publish(GameEvents::ShowHome{}); });
    }
    if (view.startBtn) {
      view.startBtn->onClick.AddListener([this] {
        GameEvents::Publish(GameEvents::ActivityStart{});
        this->RequiredView().Hide();
      });
    }
    if (view.buyBtn) view.buyBtn->onClick.AddListener([this] { Buy(); });
    if (view.moreGems) view.moreGems->onClick.AddListener([this] { MoreGems(); });
    for (const std::string& path : IconPaths())
      if (!path.empty() && engine::Resources::IsLoaded(path)) {
        heldIcons_.push_back(engine::Resources::Load<engine::ui::Sprite>(path));
      }
  }

  virtual void Buy() = 0;
  virtual void MoreGems() = 0;

 protected:
  // Every picture the grid may show. Those an earlier level left loaded are held from the
  // scene's creation, so that they outlast the unloading of unused assets when the level is
  // prepared: the grid's first filling then neither reads nor paints them again.
  virtual std::vector<std::string> IconPaths() const = 0;

  void SubscribeToGameEvents() override {
    UIController<V>::SubscribeToGameEvents();
    this->Listen(&CollectionController::OnShowHome);
    this->Listen(&CollectionController::OnUpdatedWallet);
  }

  static int64_t Balance() {
    return Wallet::Instance() != nullptr ? Wallet::Instance()->Balance() : 0;
  }
  void ShowBalance() { SetCoins(Balance()); }
  void ShowPurchase(bool owned) {
    V& view = this->RequiredView();
    if (view.startBtn) view.startBtn->gameObject()->SetActive(owned);
    if (view.buyBtn) view.buyBtn->gameObject()->SetActive(!owned);
  }

  // The grid's button at position, made from the template (with its click bound to the
  // position) when the holder has none there yet; nothing when it cannot be made, said in the
  // log.
  template <typename E>
  E* GridElement(engine::GameObject& holder, int position,
                 const engine::Ref<engine::Template>& made, std::function<void()> onClick) {
    if (holder.ChildCount() > static_cast<size_t>(position)) {
      return holder.Child(position)->template GetComponent<E>();
    }
    if (!made) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*made, holder.transform());
    E* element = copy != nullptr ? copy->template GetComponent<E>() : nullptr;
    if (element == nullptr) {
      engine::Log::Error("the grid button template has no " + std::string(E::kTypeLabel), this);
      if (copy != nullptr) engine::DestroyImmediate(copy);
      return nullptr;
    }
    element->Init(std::move(onClick));
    return element;
  }
  // Buttons past the ones shown stay for a later, longer filling.
  static void HideFrom(engine::GameObject& holder, size_t count) {
    for (size_t i = count; i < holder.ChildCount(); ++i)
      holder.Child(i)->SetActive(false);
  }

 private:
  std::vector<engine::Ref<engine::ui::Sprite>> heldIcons_;

  void SetCoins(int64_t balance) {
    if (this->RequiredView().coins) this->RequiredView().coins->text = std::to_string(balance);
  }
  void OnShowHome(const GameEvents::ShowHome&) { this->RequiredView().Hide(); }
  void OnUpdatedWallet(const GameEvents::UpdatedWallet& record) { SetCoins(record.Balance); }
};
