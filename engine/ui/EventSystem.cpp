/*
 * Keeps a placement of the user interface and turns one pointer sample per frame into handler
 * calls on it. At frame start ProcessPointer passes the sample through Press, Move, Release and
 * Hover, which share pointer_ and find their targets by raycasting frame_. OnRender places
 * everything again after the game has moved it, and the overlay pass hooked up by EnsureDrawing
 * draws that same frame_. Pressed, dragged, hovered and selected objects are held as Refs and
 * asked for again between events, because a handler may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/serial/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

void EventSystem::Install(Engine& engine) {
  RegisterUiTypes(Registry::Default());
  EventSystem& system = engine.AddSystem(std::make_unique<EventSystem>(), kOrder);
  // Added before EnsureDrawing runs, which looks the overlay up to attach it and does its work
  // only once.
  engine.AddSystem(std::make_unique<DebugOverlay>(), DebugOverlay::kOrder);
  // Now, so that the drawing's shader program is built before the first frame.
  system.EnsureDrawing();
}

EventSystem* EventSystem::Current() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->GetSystem<EventSystem>() : nullptr;
}

void EventSystem::EnsureDrawing() {
  if (drawingHooked_) return;
  // Set before the checks below, so the first call decides for good: without a render system that
  // draws at that moment, the interface stays headless.
  drawingHooked_ = true;
  Engine* engine = Engine::Current();
  RenderSystem* render = engine != nullptr ? engine->GetSystem<RenderSystem>() : nullptr;
  if (render == nullptr || !render->Draws()) return;
  // Set together with renderer_, so testing renderer_ is enough before using either.
  render_ = render;
  renderer_ = std::make_shared<UiRenderer>();
  renderer_->Prepare();
  // The interface is laid out in the game's screen pixels, which an emulated phone makes
  // differ from the window's.
  render->AddOverlayPass([this](int width, int height, RenderStats& stats) {
    renderer_->Draw(frame_, Screen::Width(), Screen::Height(), width, height, stats);
  });
  if (auto* overlay = engine->GetSystem<DebugOverlay>()) overlay->AttachTo(*render);
}

void EventSystem::OnFrameStart() {
  EnsureDrawing();
  // With a window the placement drawn last frame is what the player pointed at; it is placed
  // again here only when a component it may point to has gone (or the screen changed size).
  if (renderer_ == nullptr || !PlacementCurrent()) Place();
  ProcessPointer(Input::PointerPosition(), Input::GetPointerDown(), Input::GetPointer(),
                 Input::GetPointerUp());
}

// A headless run stops at the first test; its placement is made in OnFrameStart instead, on every
// frame.
void EventSystem::OnRender() {
  // What the game moved this frame is placed before it is drawn.
  if (renderer_ == nullptr) return;
  Place();
  render_->SetScreenCovered(frame_.CoversScreen(
      glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()))));
}

// Stamps the placement with the component change count and the screen size it was made for, which
// is what PlacementCurrent compares. The initial stamps match no real screen, so the first frame
// always places.
void EventSystem::Place() {
  frame_.Update();
  placedAtLiveChanges_ = Component::LiveChanges();
  placedAtScreen_ = {Screen::Width(), Screen::Height()};
}

// Does not notice a graphic that merely moved: until OnRender places again, the pointer is tested
// against the rects last placed.
bool EventSystem::PlacementCurrent() const {
  return placedAtLiveChanges_ == Component::LiveChanges() &&
         placedAtScreen_ == glm::ivec2(Screen::Width(), Screen::Height());
}

void EventSystem::OnSceneUnloaded(Scene& /*scene*/) {
  // Starts from an empty frame instead of updating the old one, so no element of the unloaded
  // scene carries over.
  frame_ = UiFrame();
  Place();
}

int EventSystem::UiDrawCalls() const {
  return renderer_ ? renderer_->DrawCalls() : 0;
}

GameObject* EventSystem::ObjectAt(glm::vec2 screen) const {
  const UiElement* hit = frame_.Raycast(screen);
  return hit != nullptr ? hit->graphic->gameObject() : nullptr;
}

GameObject* EventSystem::GetUIObjectUnderPointer() const {
  return ObjectAt(Input::PointerPosition());
}

// The new selection is stored before any handler runs, so OnDeselect already sees it through
// CurrentSelected. The handler may select something else in turn: going from A to B, if A's
// OnDeselect selects C, the check afterwards finds C and B gets no OnSelect. A null object just
// clears the selection.
void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (selected_.Get() == object) return;
  GameObject* previous = selected_.Get();
  selected_.Reset(object);
  ExecuteEvent<ISelectHandler>(previous, "OnDeselect", [](ISelectHandler& h) { h.OnDeselect(); });
  if (selected_.Get() == object) {
    ExecuteEvent<ISelectHandler>(object, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
  }
}

// The order lets a quick tap, down and up in one sample, work: Press stores the position, so Move
// is skipped, and Release follows at once. When the pointer lifts, Hover gets nullptr and whatever
// was hovered is exited; the next sample without an up looks under the pointer again.
void EventSystem::ProcessPointer(glm::vec2 position, bool down, bool held, bool up) {
  if (down) Press(position);
  if (pressed_ && (held || up) && position != pointer_.position) Move(position);
  if (up && pressed_) Release(position);
  Hover(held || !up ? ObjectAt(position) : nullptr);
}

void EventSystem::Press(glm::vec2 position) {
  const UiElement* hitElement = frame_.Raycast(position);
  GameObject* hit = hitElement != nullptr ? hitElement->graphic->gameObject() : nullptr;
  // Each press starts from fresh data, so nothing of an earlier drag or click leaks into this one.
  pointer_ = PointerEventData{};
  pointer_.position = pointer_.pressPosition = position;
  pointer_.rawPointerPress.Reset(hit);
  pointer_.eligibleForClick = true;
  pointer_.scaleFactor = hitElement != nullptr ? hitElement->canvas->ScaleFactor() : 1.0f;
  pressed_ = true;

  SetSelectedGameObject(FindHandlerObject<ISelectHandler>(hit));

  GameObject* press = FindHandlerObject<IPointerDownHandler>(hit);
  // An object that takes only clicks still counts as pressed, since Release clicks nothing but the
  // pressed object. It simply gets no OnPointerDown.
  if (press == nullptr) press = FindHandlerObject<IPointerClickHandler>(hit);
  pointer_.pointerPress.Reset(press);
  ExecuteEvent<IPointerDownHandler>(press, "OnPointerDown",
                                    [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
  // Searched from the hit and not from the pressed object, so the two may differ: a button can
  // hold the press while the list around it holds the drag.
  GameObject* drag = FindHandlerObject<IDragHandler>(hit);
  pointer_.pointerDrag.Reset(drag);
  ExecuteEvent<IInitializePotentialDragHandler>(
      drag, "OnInitializePotentialDrag",
      [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); });
}

void EventSystem::Move(glm::vec2 position) {
  pointer_.delta = position - pointer_.position;
  pointer_.position = position;
  GameObject* drag = pointer_.pointerDrag.Get();
  if (drag == nullptr) return;
  if (!pointer_.dragging) {
    // The threshold is in canvas units and positions are in screen pixels: 16 units at a scale
    // factor of 2 make 32 pixels, measured straight from the press point. Once the drag has begun
    // this is not tested again, so moving back does not end it.
    if (glm::length(position - pointer_.pressPosition) < dragThreshold * pointer_.scaleFactor) {
      return;
    }
    pointer_.dragging = true;
    ExecuteEvent<IDragHandler>(drag, "OnBeginDrag",
                               [&](IDragHandler& h) { h.OnBeginDrag(pointer_); });
    // Dragging something else than what was pressed (a list under a button) lets go of the
    // press: the button pops back up and will not click.
    if (GameObject* press = pointer_.pointerPress.Get(); press != nullptr && press != drag) {
      ExecuteEvent<IPointerUpHandler>(press, "OnPointerUp",
                                      [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
      pointer_.eligibleForClick = false;
      pointer_.pointerPress.Reset();
    }
  }
  // Asked for again because OnBeginDrag or OnPointerUp may have destroyed the object. The move
  // that begins a drag also sends its first OnDrag.
  if (GameObject* still = pointer_.pointerDrag.Get()) {
    ExecuteEvent<IDragHandler>(still, "OnDrag", [&](IDragHandler& h) { h.OnDrag(pointer_); });
  }
}

void EventSystem::Release(glm::vec2 position) {
  pointer_.position = position;
  pressed_ = false;
  GameObject* press = pointer_.pointerPress.Get();
  ExecuteEvent<IPointerUpHandler>(press, "OnPointerUp",
                                  [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
  // Looked up after OnPointerUp and at the release point, so sliding off a button before letting
  // go does not click it.
  GameObject* clickTarget = FindHandlerObject<IPointerClickHandler>(ObjectAt(position));
  // The null test matters: pressing and releasing over empty ground gives nullptr on both sides,
  // which would otherwise compare equal.
  if (press != nullptr && press == clickTarget && pointer_.eligibleForClick) {
    ExecuteEvent<IPointerClickHandler>(
        press, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
  }
  if (pointer_.dragging) {
    if (GameObject* drag = pointer_.pointerDrag.Get()) {
      ExecuteEvent<IDragHandler>(drag, "OnEndDrag",
                                 [&](IDragHandler& h) { h.OnEndDrag(pointer_); });
    }
  }
  pointer_.dragging = false;
  pointer_.pointerPress.Reset();
  pointer_.pointerDrag.Reset();
}

// Compares the handler objects and not the hit itself, so moving from a button's label to its
// icon, both below the same handler, sends nothing.
void EventSystem::Hover(GameObject* hit) {
  GameObject* entered = FindHandlerObject<IPointerEnterHandler>(hit);
  GameObject* exitTarget = FindHandlerObject<IPointerExitHandler>(hit);
  GameObject* previous = hovered_.Get();
  if (previous != nullptr && previous != exitTarget) {
    ExecuteEvent<IPointerExitHandler>(previous, "OnPointerExit",
                                      [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  }
  if (entered != nullptr && entered != previous) {
    ExecuteEvent<IPointerEnterHandler>(
        entered, "OnPointerEnter", [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
  }
  // Prefers the object that takes exits, since that is the one to tell later. One that takes only
  // enters is remembered too, or it would be entered again on every sample.
  hovered_.Reset(exitTarget != nullptr ? exitTarget : entered);
  pointer_.pointerEnter.Reset(hit);
}

}  // namespace engine::ui
