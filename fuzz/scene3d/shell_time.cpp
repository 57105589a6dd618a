// The shell's running time, which materials and the render pass read. These targets run
// without the shell; defining it here keeps the shell's own objects out of their link.
float EngineTime = 0.0f;
