#pragma once

// The global running time in seconds, kept by the shell's loop and the game frame, read by
// material texture scrolling and the render pass.
extern float EngineTime;
