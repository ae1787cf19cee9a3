// Makes the level generator known to scene files by name.
#pragma once

void RegisterLevelsComponents();
