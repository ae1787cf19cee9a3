// How many drawing-buffer pixels the page gives each CSS pixel: the device's ratio, capped at three (denser
// screens spend their pixels on detail no eye can tell), and lowered a step at a time while frames run long,
// never below one pixel per CSS pixel, so text and the HUD stay at least as sharp as on a 1x screen. It only
// ever lowers: a resolution that went up again after each calm spell would swing back and forth.
#pragma once

namespace engine {

struct ResolutionPolicy {
    float maxRatio = 3.0f;       // drawing pixels per CSS pixel at most
    float minRatio = 1.0f;       // ... and at least, unless the device's own ratio is lower
    float step = 0.5f;           // lowered by this much at a time
    float longFrame = 1 / 40.0f; // seconds: a frame interval longer than this ran long
    int window = 90;             // frames judged together ...
    float windowSeconds = 1.5f;  // ... or as many as this long takes, when fewer (a slow device is told soon)
    int settle = 30;             // frames left unjudged after a change (the browser reallocates the buffer) ...
    float settleSeconds = 0.5f;  // ... or this long, when sooner
    float startSeconds = 10.0f;  // left unjudged at the start, whatever the frame count: the first frames
                                 // build the GPU's resources and say little of the frames to come, and the
                                 // start screen is not yet play
};

class ResolutionGovernor {
public:
    explicit ResolutionGovernor(ResolutionPolicy policy = {})
        : _policy(policy), _settling(1 << 30), _settlingSeconds(policy.startSeconds) {}

    // The ratio to draw at on a device of `deviceRatio`.
    float PixelRatio(float deviceRatio) const;
    // One frame's interval in seconds, on a device of `deviceRatio`; true when the ratio changed.
    bool FrameTook(float seconds, float deviceRatio);
    // Steps lowered so far.
    int Steps() const { return _steps; }

private:
    ResolutionPolicy _policy;
    int _steps = 0;
    int _judged = 0;
    int _long = 0;
    float _judgedSeconds = 0;
    int _settling;
    float _settlingSeconds;
};

}  // namespace engine
