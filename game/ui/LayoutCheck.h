#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

// Looks at every screen of the game as the phone being stood in for shows it, for what a player
// could not read or reach: an element that pokes out of the safe area (under a notch, a camera
// hole, a home indicator, or off the screen), and a control that another element or the ad
// banner lies over, so that a tap there lands on something else.
class LayoutCheck {
 public:
  // One screen as the walk saw it.
  struct Screen {
    std::string name;
    // One line per fault, each naming the screen, the element and what is wrong.
    std::vector<std::string> lines;
  };

  // The faults of what is on screen now, each line starting with the screen's name.
  static std::vector<std::string> Inspect(const std::string& screen);

  // Loads the game scene and opens each screen in turn as a player would, by tapping its
  // button through the input (or, for what the game shows by itself, through the records the
  // game publishes), and inspects each. The engine needs the game's types and services; its
  // store is written (levels cleared, a wallet) so that every menu button is offered. `shown`
  // is called with each screen's name while it is up (to take its picture).
  static std::vector<Screen> Walk(engine::Engine& engine,
                                  const std::function<void(const std::string&)>& shown = {});
};
