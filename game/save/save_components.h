// Makes the persistence components known to scene files by name.
#pragma once

void RegisterSaveComponents();
