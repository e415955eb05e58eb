/*
 * Keeps one process-wide list of mesh renderers: awake() appends, on_destroy() removes, and all()
 * returns the live list itself, not a copy.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace render {

namespace {
std::vector<MeshRenderer*>& registry() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    return registry();
}
void MeshRenderer::awake() {
    registry().push_back(this);
}
void MeshRenderer::on_destroy() {
    std::erase(registry(), this);
}

}  // namespace render
