// Whether the game's music plays, kept as a record of its own under the key "MusicSave" beside the
// settings record (whose format stays as it is). Music is on until the player turns it off. A change is
// saved at once through the live SaveManager (none live: it stays in memory only).
#pragma once

class Helper;

class MusicSaveState {
public:
    bool IsMusicOn() const { return isMusicOn; }
    void IsMusicOn(bool value);

private:
    friend class Helper;

    bool isMusicOn = true;
};
