// Makes the play HUD's component known to scene files by name.
#pragma once

void RegisterHudComponents();
