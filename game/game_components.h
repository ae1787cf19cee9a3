// Every component type of the game, registered by name for scene files and template copies, and the
// game's sounds, registered by name for the audio backends.
#pragma once

void RegisterGameComponents();
