#pragma once

// Lets the render pass queue, light and draw mesh parts: a part with a material goes to the
// queue its flags choose, and the queue entry's four context words are the lights its
// material is applied with. Done when the mesh module starts; again after something
// else replaced the hooks.
void InstallMeshRenderHooks();
