/*
 * Registers no fields, since the mask has no settings of its own.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/serial/TypeBuilder.h"

namespace engine::ui {

void RectMask2D::Describe(TypeBuilder<RectMask2D>& /*type*/) {}

}  // namespace engine::ui
