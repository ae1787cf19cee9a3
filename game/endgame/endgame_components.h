// Makes the finale's components known to scene files by name.
#pragma once

void RegisterEndgameComponents();
