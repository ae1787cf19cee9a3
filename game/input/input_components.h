// Makes the input components known to scene files by name.
#pragma once

void RegisterInputComponents();
