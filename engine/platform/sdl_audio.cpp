#include "engine/platform/sdl_audio.h"

#include <SDL.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <atomic>
#include <span>
#include <string>
#include <thread>

#include "engine/audio/mixer.h"
#include "engine/audio/play_queue.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// About 11 ms a callback at 48 kHz: short enough that a sound follows its event within a frame.
constexpr Uint16 kCallbackFrames = 512;

// ALSA prints lines of its own on stderr for each device it looks for and cannot find (every machine
// without a sound card); our one warning says it all. Its error handler is silenced while SDL opens the
// device and given back afterwards. The library stays loaded: SDL's own dlopen shares it.
class QuietAlsa {
public:
    QuietAlsa() { Set(&Ignore); }
    ~QuietAlsa() { Release(); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
    void Release() {
        if (_set) Set(nullptr);
        _set = nullptr;
    }

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static void Ignore(const char*, int, const char*, int, const char*, ...) {}
    void Set(Handler handler) {
#if defined(__linux__)
        if (!_set) {
            void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
            _set = alsa ? reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
        }
#endif
        if (_set) _set(handler);
    }
    int (*_set)(Handler) = nullptr;
};

}  // namespace

// Shared by the game thread, the opening thread and the audio callback. The opening thread writes
// everything but the queue and `music` before it sets `started`; the others read it only after.
struct SdlAudio::State {
    PlayQueue queue;
    std::atomic<SoundId> music{kNoSound};
    std::atomic<bool> started{false};
    std::atomic<bool> running{false};
    std::vector<SoundDefinition> sounds;
    std::unique_ptr<SoundBank> bank;
    std::unique_ptr<Mixer> mixer;
    int channels = 2;
    SDL_AudioDeviceID device = 0;
    bool subsystem = false;
    std::string problem;  // why there is no sound
    bool reported = false;
    std::thread opener;
};

namespace {

void Callback(void* userData, Uint8* stream, int bytes) {
    SdlAudio::State& state = *static_cast<SdlAudio::State*>(userData);
    state.mixer->Music(state.music.load(std::memory_order_relaxed));
    PlayRequest request;
    while (state.queue.Pop(request)) state.mixer->Start(request);
    state.mixer->Mix(std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)),
                     state.channels);
}

// Runs on the opening thread.
void Open(SdlAudio::State& state) {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        state.problem = std::string("SDL audio does not start: ") + SDL_GetError();
        return;
    }
    state.subsystem = true;
    SDL_AudioSpec want{};
    want.freq = kDefaultSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kCallbackFrames;
    want.callback = &Callback;
    want.userdata = &state;
    SDL_AudioSpec have{};
    state.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (state.device == 0) {
        state.problem = std::string("no audio device (") + SDL_GetError() + ")";
        return;
    }
    quiet.Release();  // a running device's troubles are worth hearing
    state.channels = have.channels;
    state.bank = std::make_unique<SoundBank>(state.sounds, have.freq);
    state.mixer = std::make_unique<Mixer>(*state.bank);
    state.running = true;
    SDL_PauseAudioDevice(state.device, 0);
}

}  // namespace

SdlAudio::SdlAudio() : _state(std::make_unique<State>()) {}

std::unique_ptr<SdlAudio> SdlAudio::Start(std::vector<SoundDefinition> sounds) {
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    State& state = *audio->_state;
    state.sounds = std::move(sounds);
    state.opener = std::thread([&state] {
        Open(state);
        // SDL keeps per-thread data (its error text) that only its own threads free on their way out.
        SDL_TLSCleanup();
        state.started.store(true, std::memory_order_release);
    });
    return audio;
}

SdlAudio::~SdlAudio() {
    if (_state->opener.joinable()) _state->opener.join();
    if (_state->device != 0) SDL_CloseAudioDevice(_state->device);  // waits for a callback under way
    if (_state->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::ReportOnce() {
    if (_state->reported || !_state->started.load(std::memory_order_acquire)) return;
    _state->reported = true;
    if (!_state->running) LogWarning("no sound: " + _state->problem + "; the game plays silently");
}

void SdlAudio::Play(const PlayRequest& request) {
    ReportOnce();
    // Before the device runs nobody reads the queue; a request then would only be heard late.
    if (_state->running.load(std::memory_order_acquire)) _state->queue.Push(Held(request));
}

void SdlAudio::Music(SoundId loop) {
    ReportOnce();
    _state->music.store(loop, std::memory_order_relaxed);
}

bool SdlAudio::WaitUntilStarted() {
    if (_state->opener.joinable()) _state->opener.join();
    ReportOnce();
    return _state->running;
}

}  // namespace engine
