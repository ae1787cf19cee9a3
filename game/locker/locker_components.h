// The locker's component and its buttons ("btn_Locker", "btn_LockerClose", "btn_LockerBalls",
// "btn_LockerRunners", "btn_LockerTile0".."btn_LockerTile8" (one a tile, kMostLooksPerList of them),
// "btn_LockerAction").
#pragma once

void RegisterLockerComponents();
