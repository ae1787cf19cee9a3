// A component that writes each lifecycle call it receives into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace test_support {

class Recorder : public engine::Component {
public:
    static inline std::vector<std::string>* journal = nullptr;
    // Fixed steps depend on the accumulated frame time; most cases leave them out.
    static inline bool fixedSteps = false;

    explicit Recorder(std::string label = {}) : _label(std::move(label)) {}

    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    std::string _label;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (fixedSteps) Note("FixedUpdate");
    }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (journal) journal->push_back((_label.empty() ? GetGameObject().Name() : _label) + ":" + hook);
    }
};

// Installs a journal for the lifetime of a test.
struct Journal {
    std::vector<std::string> lines;
    Journal() {
        Recorder::journal = &lines;
        Recorder::fixedSteps = false;
    }
    ~Journal() { Recorder::journal = nullptr; }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

}  // namespace test_support
