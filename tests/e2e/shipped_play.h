// Plays the shipped game scene and animator files headless through the real engine loop, with the
// computer player, and keeps what each level play showed: oil entries, the rack's places, the hand,
// every shot ball thrown and the lowest point anything was drawn at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace shipped {

struct ThrowSeen {
    bool reused = false;     // the ball had been thrown before in this level
    bool kinematic = false;  // as it leaves the hand
    bool atRest = false;     // velocity and spin both zero as it leaves the hand
    bool trail = false;
    int streak = 0;          // successes in a row the throw belongs to
};

struct LevelSeen {
    int level = 0;            // the saved level number while it was played
    int oilPatches = 0;       // in the level's layout
    int playerFalls = 0;      // "Fall_IN" fired on the character
    int shootingPhases = 0;   // shooting phases that ended
    int racked = 0;           // band balls that reached the rack by the phase's end
    int rackCapacity = 0;     // the holder's MaxTotalBallCount
    int mostBallsInAPlace = 0;
    int leftInRack = 0;       // balls in the rack's places when the phase ended
    int throws = 0;           // shot balls thrown while the shooting phase was on
    float longestEmptyHand = 0;  // seconds from a throw to the next ball shown in the hand
    std::size_t rackCopies = 0;  // template copies the rack-ball pool made
    std::vector<ThrowSeen> throwsSeen;
    float lowestDrawn = std::numeric_limits<float>::infinity();  // world Y of anything drawn
    std::string lowestDrawnName;
    int framesRunnerInBlock = 0;  // the drawn figure or its hand ball overlapped a red block
    std::string blockWalkedThrough;
};

struct PlaySettings {
    float skill = 0.5f;
    std::uint32_t seed = 11;
    int levelsToWin = 6;
    // Stop after so many ended plays, won or not (0: no limit).
    int playsToEnd = 0;
    // While the shooting phase is on the finger taps as fast as it can (down one frame, up the next)
    // instead of aiming.
    bool tapWhileShooting = false;
};

// Every level play until `levelsToWin` were won, `playsToEnd` plays ended or time ran out, in order; data and trace go to `dir`.
std::vector<LevelSeen> Play(const PlaySettings& settings, const std::filesystem::path& dir, std::string& error);

}  // namespace shipped
