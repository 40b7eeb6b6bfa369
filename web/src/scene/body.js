// Seam: the core and halo meshes in their groups.
export function buildBody(THREE) {}
