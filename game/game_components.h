// Every component type of the game, registered by name for scene files and template copies.
#pragma once

void RegisterGameComponents();
