/*
 * Skins a mesh on the CPU: each vertex is moved by a weighted blend of bone matrices, and the
 * world-space result is kept in baked_. PrepareMesh leads to BakeMesh, which compares PoseVersion
 * and the source mesh's version with those of the last bake and works only on a difference. Rebind
 * swaps the skeleton by bone name and forces the next bake.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// Depth-first search that includes root itself; when several objects share the name, the first one
// reached in child order wins.
const Transform* FindByName(const Transform& root, const std::string& name) {
  if (root.gameObject()->Name() == name) return &root;
  for (size_t i = 0; i < root.ChildCount(); ++i) {
    if (const Transform* found = FindByName(*root.GetChild(i), name)) return found;
  }
  return nullptr;
}

}  // namespace

// Needs a non-null sharedMesh, which BakeMesh checks before calling.
glm::mat4 SkinnedMeshRenderer::BoneMatrix(size_t index) const {
  // A lost bone leaves its vertices where the renderer's own transform puts them.
  const Transform* bone = index < bones.size() ? bones[index].Get() : nullptr;
  const auto& bindposes = sharedMesh->Bindposes();
  if (bone == nullptr || index >= bindposes.size()) return transform()->LocalToWorldMatrix();
  return bone->LocalToWorldMatrix() * bindposes[index];
}

// Folds the transform versions into one number that depends on bone order. With an own version of
// 5 and bones at 2 and 3, it goes 5 * 31 + 2 + 1 = 158, then 158 * 31 + 3 + 1 = 4902. Destroyed
// bones are skipped.
uint64_t SkinnedMeshRenderer::PoseVersion() const {
  uint64_t version = transform()->Version();
  for (const Ref<Transform>& bone : bones) {
    if (const Transform* t = bone.Get()) version = version * 31 + t->Version() + 1;
  }
  return version;
}

const Mesh& SkinnedMeshRenderer::BakeMesh() {
  if (!sharedMesh) {
    baked_.SetVertices({});
    return baked_;
  }
  const uint64_t pose = PoseVersion();
  if (everBaked_ && pose == bakedPose_ && sharedMesh->Version() == bakedMesh_) return baked_;
  everBaked_ = true;
  bakedPose_ = pose;
  bakedMesh_ = sharedMesh->Version();

  const Mesh& source = *sharedMesh;
  // There is at least one matrix, so a mesh without bindposes still has bone 0, which BoneMatrix
  // fills with the renderer's own transform.
  std::vector<glm::mat4> matrices(std::max<size_t>(source.Bindposes().size(), 1));
  for (size_t i = 0; i < matrices.size(); ++i)
    matrices[i] = BoneMatrix(i);
  const glm::mat4 unweighted = transform()->LocalToWorldMatrix();

  const auto& vertices = source.Vertices();
  const auto& normals = source.Normals();
  const auto& weights = source.BoneWeights();
  std::vector<glm::vec3> outVertices(vertices.size());
  std::vector<glm::vec3> outNormals(vertices.size());
  for (size_t v = 0; v < vertices.size(); ++v) {
    glm::mat4 skin(0.0f);
    if (v < weights.size()) {
      for (int k = 0; k < 4; ++k) {
        const float w = weights[v].weights[k];
        const int bone = weights[v].bones[k];
        if (w <= 0.0f || bone < 0 || static_cast<size_t>(bone) >= matrices.size()) continue;
        skin += matrices[static_cast<size_t>(bone)] * w;
      }
    }
    // Bone matrices have 1 in this corner, so after blending it holds the sum of the weights
    // applied. Zero means the vertex had no usable weight, and without the fallback it would
    // collapse to the origin.
    if (skin[3][3] == 0.0f) skin = unweighted;
    outVertices[v] = glm::vec3(skin * glm::vec4(vertices[v], 1.0f));
    const glm::vec3 n = v < normals.size() ? normals[v] : glm::vec3(0, 1, 0);
    outNormals[v] = glm::normalize(glm::mat3(skin) * n);
  }
  if (baked_.Indices().size() != source.Indices().size() ||
      baked_.Uv().size() != source.Uv().size()) {
    baked_.SetUv(source.Uv());
    baked_.SetColors(source.Colors());
    baked_.SetIndices(source.Indices());
    baked_.SetSubMeshes(source.SubMeshes());
  }
  baked_.SetVertices(std::move(outVertices));
  baked_.SetNormals(std::move(outNormals));
  return baked_;
}

const Mesh* SkinnedMeshRenderer::PrepareMesh() {
  if (!sharedMesh) return nullptr;
  return &BakeMesh();
}

const Mesh* SkinnedMeshRenderer::CurrentMesh() const {
  return everBaked_ ? &baked_ : sharedMesh.Get();
}

std::vector<std::string> SkinnedMeshRenderer::BoneNames() const {
  std::vector<std::string> names;
  for (const Ref<Transform>& bone : bones)
    names.push_back(bone ? bone->gameObject()->Name() : std::string());
  return names;
}

bool SkinnedMeshRenderer::Rebind(const Transform& skeletonRoot) {
  std::vector<Ref<Transform>> found;
  std::string missing;
  for (const std::string& name : BoneNames()) {
    const Transform* bone = name.empty() ? nullptr : FindByName(skeletonRoot, name);
    // A destroyed bone yields an empty name and counts as missing. The search goes on after a miss
    // so that the error can list all missing names at once.
    if (bone == nullptr) {
      missing += missing.empty() ? "" : ", ";
      missing += name.empty() ? "(a destroyed bone)" : name;
      continue;
    }
    found.emplace_back(const_cast<Transform*>(bone));
  }
  if (!missing.empty()) {
    Log::Error("cannot rebind to " + skeletonRoot.gameObject()->HierarchyPath() +
                   ": no bone named " + missing,
               this);
    return false;
  }
  bones = std::move(found);
  if (rootBone) {
    const Transform* root = FindByName(skeletonRoot, rootBone->gameObject()->Name());
    rootBone = Ref<Transform>(const_cast<Transform*>(root != nullptr ? root : &skeletonRoot));
  } else {
    rootBone = Ref<Transform>(const_cast<Transform*>(&skeletonRoot));
  }
  // The new bones could happen to give the same pose number as the old ones, so the cached bake is
  // dropped explicitly.
  everBaked_ = false;
  return true;
}

}  // namespace engine
