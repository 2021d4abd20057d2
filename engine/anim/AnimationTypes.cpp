/*
 * Gives the registry the names under which animation data appears in documents. One function
 * registers everything from the leaves up: enums and key records, then the records built from
 * them, then the two assets that hold those records, and last the components. A new record belongs
 * above the first type that has it as a field.
 */
#include "engine/anim/AnimationTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/IKInteraction.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/serial/Registry.h"

namespace engine {

void RegisterAnimationTypes(Registry& registry) {
  // Enums and records before the types whose fields use them.
  registry.RegisterEnum<AnimatorParameterType>("AnimatorParameterType",
                                               {{"Float", AnimatorParameterType::Float},
                                                {"Int", AnimatorParameterType::Int},
                                                {"Bool", AnimatorParameterType::Bool},
                                                {"Trigger", AnimatorParameterType::Trigger}});
  registry.RegisterEnum<AnimatorConditionMode>("AnimatorConditionMode",
                                               {{"If", AnimatorConditionMode::If},
                                                {"IfNot", AnimatorConditionMode::IfNot},
                                                {"Greater", AnimatorConditionMode::Greater},
                                                {"Less", AnimatorConditionMode::Less},
                                                {"Equals", AnimatorConditionMode::Equals},
                                                {"NotEqual", AnimatorConditionMode::NotEqual}});
  // Keyframe is a template, so each instance gets a name of its own; position and scale keys share
  // the vector one.
  registry.RegisterRecord<Keyframe<glm::quat>>("RotationKey");
  registry.RegisterRecord<Keyframe<glm::vec3>>("VectorKey");
  // BoneTrack holds lists of both key records. In the same way AnimatorParameter and
  // AnimatorCondition use the enums above, and AnimatorState holds a list of BlendChild.
  registry.RegisterRecord<BoneTrack>("BoneTrack");
  registry.RegisterRecord<AnimationEvent>("AnimationEvent");
  registry.RegisterRecord<AnimatorParameter>("AnimatorParameter");
  registry.RegisterRecord<AnimatorCondition>("AnimatorCondition");
  registry.RegisterRecord<BlendChild>("BlendChild");
  registry.RegisterRecord<AnimatorState>("AnimatorState");
  registry.RegisterRecord<AnimatorTransition>("AnimatorTransition");
  registry.RegisterAsset<AnimationClip>("AnimationClip");
  registry.RegisterAsset<AnimatorController>("AnimatorController");
  registry.RegisterComponent<Animator>("Animator");
  registry.RegisterComponent<TwoBoneIK>("TwoBoneIK");
  registry.RegisterComponent<IKInteraction>("IKInteraction");
}

}  // namespace engine
