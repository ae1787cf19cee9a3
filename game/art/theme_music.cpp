// The theme that loops under the game: bright, steady and unobtrusive, so that the effects stay on top.
// Chords by bar: F, Am, Bb, C, F, Dm, Bb, C; the last bar's G leads back into the first bar's A, and
// every note still ringing at the loop's end sounds on at its start.
#include <cmath>
#include <vector>

#include "engine/audio/synth.h"
#include "game/art/sound_recipes.h"

namespace {

using engine::synth::Layer;
using engine::synth::Noise;
using engine::synth::Tone;
using engine::synth::Wave;

constexpr float kBeatsPerMinute = 112;
constexpr float kBeat = 60.0f / kBeatsPerMinute;
constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;
// The loop's loudest sample: about -13 dBFS, under the effects' -7.
constexpr float kPeak = 0.22f;

float Hz(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

struct Note {
    float beat;    // from the loop's start
    float beats;   // how long it is held
    int midi;
};

// The lead: two four-bar phrases, the second an answer to the first.
constexpr Note kLead[] = {
    {0, 1, 69}, {1, 1, 72}, {2, 1.5f, 77}, {3.5f, 0.5f, 76},       // F
    {4, 1, 76}, {5, 1, 72}, {6, 1, 69}, {7, 0.5f, 72}, {7.5f, 0.5f, 74},  // Am
    {8, 1.5f, 74}, {9.5f, 0.5f, 72}, {10, 1, 70}, {11, 1, 74},     // Bb
    {12, 2, 72}, {14, 1, 67}, {15, 0.5f, 69}, {15.5f, 0.5f, 70},   // C
    {16, 1, 69}, {17, 1, 72}, {18, 1, 77}, {19, 0.5f, 79}, {19.5f, 0.5f, 77},  // F
    {20, 1, 77}, {21, 1, 74}, {22, 2, 69},                         // Dm
    {24, 1, 70}, {25, 1, 74}, {26, 1, 77}, {27, 1, 74},            // Bb
    {28, 1.5f, 76}, {29.5f, 0.5f, 74}, {30, 1, 72}, {31, 1, 67},   // C
};

// Each bar's chord: root (for the bass, octave 2), then the two upper notes of the off-beat chords.
struct Chord {
    int root;
    int third;
    int fifth;
};
constexpr Chord kChords[kBars] = {
    {41, 57, 60},  // F:  F2, A3 C4
    {45, 60, 64},  // Am: A2, C4 E4
    {46, 62, 65},  // Bb: Bb2, D4 F4
    {48, 64, 67},  // C:  C3, E4 G4
    {41, 57, 60},  // F
    {38, 57, 62},  // Dm: D2, A3 D4
    {46, 62, 65},  // Bb
    {48, 64, 67},  // C
};

void AddLead(std::vector<Layer>& layers) {
    for (const Note& note : kLead) {
        const float start = note.beat * kBeat;
        const float length = note.beats * kBeat + 0.25f;  // a little ring past its beat
        const float hz = Hz(note.midi);
        layers.push_back(Tone(Wave::Triangle, start, length, hz, hz, 0.012f, 0.45f, 0.12f, 0.5f));
        layers.push_back(Tone(Wave::Sine, start, length, hz * 2, hz * 2, 0.012f, 0.25f, 0.12f, 0.08f));
    }
}

// Eighths on the root with a lift to the octave and the fifth: the walk that keeps the loop moving.
void AddBass(std::vector<Layer>& layers) {
    constexpr int kSteps[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int bar = 0; bar < kBars; ++bar) {
        for (int step = 0; step < 8; ++step) {
            const float start = (static_cast<float>(bar * kBeatsPerBar) + 0.5f * static_cast<float>(step)) * kBeat;
            const float hz = Hz(kChords[bar].root + kSteps[step]);
            const float accent = step % 2 == 0 ? 1.0f : 0.75f;
            layers.push_back(Tone(Wave::Sine, start, 0.5f * kBeat, hz, hz, 0.008f, 0.16f, 0.05f, 0.55f * accent));
            layers.push_back(Tone(Wave::Triangle, start, 0.5f * kBeat, hz, hz, 0.008f, 0.08f, 0.05f, 0.2f * accent));
        }
    }
}

// Soft chords on beats two and four, a kick on one and three, a hat on every off-beat.
void AddBackbeat(std::vector<Layer>& layers) {
    for (int bar = 0; bar < kBars; ++bar) {
        for (int beat = 0; beat < kBeatsPerBar; ++beat) {
            const float start = static_cast<float>(bar * kBeatsPerBar + beat) * kBeat;
            if (beat % 2 == 1) {
                for (int midi : {kChords[bar].third, kChords[bar].fifth}) {
                    const float hz = Hz(midi);
                    layers.push_back(Tone(Wave::Sine, start, 0.6f * kBeat, hz, hz, 0.01f, 0.12f, 0.06f, 0.16f));
                }
            } else {
                layers.push_back(Tone(Wave::Sine, start, 0.22f, 110, 45, 0.005f, 0.07f, 0.05f, 0.5f));
            }
            layers.push_back(Noise(start + 0.5f * kBeat, 0.05f, 9000, 7000, 5000, 0.005f, 0.015f, 0.02f, 0.12f));
        }
    }
}

}  // namespace

void RenderThemeMusic(int sampleRate, std::vector<float>& samples) {
    std::vector<Layer> layers;
    AddLead(layers);
    AddBass(layers);
    AddBackbeat(layers);
    engine::synth::RenderLoop(layers, static_cast<float>(kBars * kBeatsPerBar) * kBeat, kPeak, sampleRate, samples);
}
