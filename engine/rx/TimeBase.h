#pragma once

namespace engine::rx {

// Which clock a timed operator counts: game time stretches with the time scale and stops at
// 0; real time runs on regardless (menus shown while the game is paused).
enum class TimeBase { Game, Real };

}  // namespace engine::rx
