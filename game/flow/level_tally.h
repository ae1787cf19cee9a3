// What one level's play came to, counted as it happens: balls the stack took in, balls handed to the
// machine and balls that reached the rack, shots thrown and shots made, the landing slot, and the
// score made from them.
#pragma once

struct LevelTally {
    int collected = 0;   // joins of the stack; a ball knocked off and picked up again counts again
    int handedOver = 0;  // balls the vacuum machine took from the stack
    int racked = 0;      // balls that reached the rack
    int shots = 0;       // balls thrown at the basket
    int made = 0;        // of those, the ones released within the window
    int landed = 0;      // thrown balls that have come down at the basket (made or not), in throw order
    int slot = -1;       // the landing slot's index; -1 while the finale has not jumped

    // Balls taken by the machine that have not reached the rack yet.
    int OnTheirWay() const { return handedOver - racked; }
    // Baskets made times the landing slot's multiplier, so both the shooting and the finale count; 0
    // before a landing.
    int Score() const;
    // 2 for the first landing slot, then 2 more per slot: what a landing there scores (EndGameArea labels
    // its slots with it).
    static int SlotMultiplier(int index) { return 2 * (index + 1); }
};
