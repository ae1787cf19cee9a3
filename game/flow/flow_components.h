// Makes the level flow and HUD components known to scene files by name, and binds the HUD's button
// handler names ("btn_Start", "btn_Next", "btn_Retry") to the registered controller.
#pragma once

void RegisterFlowComponents();
