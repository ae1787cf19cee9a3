#pragma once

// The replay keeper and the win screen's "btn_Watch" and "btn_Share".
void RegisterReplayComponents();
