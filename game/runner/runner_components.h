// Makes the runner's components (the stack, the forward run, camera, scenery and obstacles) known to
// scene files by name.
#pragma once

void RegisterRunnerComponents();
