#pragma once

// Builds the application, runs it inside the 1 ms timer period, returns the exit code.
int RunGameApp();
