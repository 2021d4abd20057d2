#pragma once

#include <string>

#include "engine/serial/Json.h"
#include "tools/stagebuilder/Look.h"
#include "tools/stagebuilder/StageDescription.h"

namespace stagetool {

// Where stage templates of each kind live under Resources, and the Resources path of one.
std::string StageFolder(StageKind kind);
std::string StagePath(const StageDescription& stage);

// The stage template a description makes: Stage, StageBG and LightingChanger at the root, and
// under it the spawn point, ice, obstacles, gems, couples and camera triggers, onboarding
// volumes, finish line, end points and scenery. The same description always gives the same
// document.
engine::Json BuildStage(const StageDescription& stage, const Look& look);

}  // namespace stagetool
