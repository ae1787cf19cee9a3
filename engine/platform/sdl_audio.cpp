#include "engine/platform/sdl_audio.h"

#include <SDL.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <span>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/audio/play_queue.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// About 11 ms a callback at 48 kHz: short enough that a sound follows its event within a frame.
constexpr Uint16 kCallbackFrames = 512;

// What the audio callback reads: made before the device opens (the callback needs its address), its
// effects rendered once the device's rate is known, before the device runs.
struct Output {
    PlayQueue queue;
    std::unique_ptr<EffectBank> bank;
    std::unique_ptr<Mixer> mixer;
    int channels = 2;
};

void Callback(void* userData, Uint8* stream, int bytes) {
    Output& output = *static_cast<Output*>(userData);
    PlayRequest request;
    while (output.queue.Pop(request)) output.mixer->Start(request);
    output.mixer->Mix(std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)),
                      output.channels);
}

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override {
        if (_device != 0) SDL_CloseAudioDevice(_device);  // waits for a callback under way
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Empty when the device runs; else why not.
    std::string Open() {
        SDL_AudioSpec want{};
        want.freq = kDefaultSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kCallbackFrames;
        want.callback = &Callback;
        want.userdata = _output.get();
        SDL_AudioSpec have{};
        _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (_device == 0) return std::string("no audio device (") + SDL_GetError() + ")";
        _output->channels = have.channels;
        _output->bank = std::make_unique<EffectBank>(have.freq);
        _output->mixer = std::make_unique<Mixer>(*_output->bank);
        SDL_PauseAudioDevice(_device, 0);
        return {};
    }

    void Play(const PlayRequest& request) override { _output->queue.Push(Held(request)); }

private:
    std::unique_ptr<Output> _output = std::make_unique<Output>();
    SDL_AudioDeviceID _device = 0;
};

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

std::unique_ptr<AudioBackend> Silent(const std::string& why) {
    LogWarning("no sound: " + why + "; the game plays silently");
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudio() {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silent(std::string("SDL audio does not start: ") + SDL_GetError());
    auto backend = std::make_unique<SdlAudioBackend>();
    if (std::string problem = backend->Open(); !problem.empty()) {
        backend.reset();  // leaves SDL's audio
        return Silent(problem);
    }
    quiet.Release();  // a running device's troubles are worth hearing
    return backend;
}

}  // namespace engine
