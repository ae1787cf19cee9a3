// Makes the service components known to scene files by name.
#pragma once

void RegisterServiceComponents();
