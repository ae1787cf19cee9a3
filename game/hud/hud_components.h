// Makes the play HUD's components known to scene files by name.
#pragma once

void RegisterHudComponents();
