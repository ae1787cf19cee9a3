// Makes the basket phase's components known to scene files by name.
#pragma once

void RegisterBasketComponents();
