/*
 * Maps a stage's kind to its Resources folder and to the builder that makes its document, with the
 * rink as the branch for anything but Track.
 */
#include "tools/stagebuilder/StageBuilder.h"

namespace stagetool {

// Declared here rather than in a header, so these signatures must match the definitions.
engine::Json BuildTrack(const StageDescription& stage, const Look& look);
engine::Json BuildRink(const StageDescription& stage, const Look& look);

std::string StageFolder(StageKind kind) {
  return kind == StageKind::Track ? "Levels/Track" : "Levels/Rink";
}

std::string StagePath(const StageDescription& stage) {
  return StageFolder(stage.kind) + "/" + stage.name;
}

engine::Json BuildStage(const StageDescription& stage, const Look& look) {
  return stage.kind == StageKind::Track ? BuildTrack(stage, look) : BuildRink(stage, look);
}

}  // namespace stagetool
