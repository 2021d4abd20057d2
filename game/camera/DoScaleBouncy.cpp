/*
 * Starts one endless scale tween on the first frame.
 */
#include "game/camera/DoScaleBouncy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/tween/Tweens.h"

void DoScaleBouncy::Describe(engine::TypeBuilder<DoScaleBouncy>& type) {
  type.Field("factor", &DoScaleBouncy::factor);
}

void DoScaleBouncy::OnFirstFrame() {
  engine::Transform& self = *transform();
  // The end scale is fixed here: 2 with a factor of 1.25 grows to 2.5. The link ends the endless
  // loop with the object.
  engine::tween::Scale(self, self.localScale() * factor, kPeriod)
      .SetEase(engine::tween::Ease::InQuad)
      .SetLoops(-1, engine::tween::LoopType::Restart)
      .SetLink(*gameObject());
}
