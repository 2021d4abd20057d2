#pragma once

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "engine/core/Engine.h"
#include "engine/serial/Resources.h"
#include "engine/serial/ResourcesSystem.h"

namespace engine::test {

// The test types over the fixture content in tests/fixtures/serial, with an engine whose
// frames finish asynchronous loads; the recorder's calls start empty and every loaded asset
// is unloaded afterwards, so no test sees another's.
class SerialFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Resources::SetContentRoot(AXEL_TEST_FIXTURES "/serial");
    ResourcesSystem::Install(engine_);
    Recorder::Calls().clear();
  }
  void TearDown() override { Resources::UnloadAll(); }

  Engine engine_{{.fixedFrameTime = 0.02f}};
};

}  // namespace engine::test
