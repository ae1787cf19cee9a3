#include "engine/core/trace.h"

#include <cinttypes>
#include <cstdio>

#include "engine/core/log.h"

namespace engine {
namespace {

struct TraceState {
    std::FILE* file = nullptr;
    std::string* memory = nullptr;
    std::string line;  // reused: no allocation per line once warm
    std::int64_t frame = 0;
    double time = 0;
};

TraceState& State() {
    static TraceState state;
    return state;
}

void AppendNumber(std::string& out, double value) {
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%.6g", value);
    out.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                    out += buffer;
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

bool Trace::Open(const std::string& path) {
    Close();
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        LogError("cannot write the trace file " + path);
        return false;
    }
    State().file = file;
    return true;
}

void Trace::OpenInMemory(std::string* sink) {
    Close();
    State().memory = sink;
}

void Trace::Close() {
    auto& state = State();
    if (state.file != nullptr) std::fclose(state.file);
    state.file = nullptr;
    state.memory = nullptr;
}

bool Trace::Enabled() {
    auto& state = State();
    return state.file != nullptr || state.memory != nullptr;
}

void Trace::SetClock(std::int64_t frame, double time) {
    State().frame = frame;
    State().time = time;
}

Trace::Line Trace::Event(std::string_view name) {
    if (!Enabled()) return Line(false);
    auto& state = State();
    state.line.clear();
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "{\"frame\":%" PRId64 ",\"time\":%.4f,\"event\":", state.frame, state.time);
    state.line.append(buffer, static_cast<std::size_t>(n));
    AppendJsonString(state.line, name);
    return Line(true);
}

void Trace::Line::Key(std::string_view key) {
    auto& line = State().line;
    line.push_back(',');
    AppendJsonString(line, key);
    line.push_back(':');
}

Trace::Line& Trace::Line::Field(std::string_view key, std::string_view value) {
    if (_active) {
        Key(key);
        AppendJsonString(State().line, value);
    }
    return *this;
}

Trace::Line& Trace::Line::Field(std::string_view key, std::int64_t value) {
    if (_active) {
        Key(key);
        char buffer[24];
        int n = std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
        State().line.append(buffer, static_cast<std::size_t>(n));
    }
    return *this;
}

Trace::Line& Trace::Line::Field(std::string_view key, double value) {
    if (_active) {
        Key(key);
        AppendNumber(State().line, value);
    }
    return *this;
}

Trace::Line& Trace::Line::Field(std::string_view key, bool value) {
    if (_active) {
        Key(key);
        State().line += value ? "true" : "false";
    }
    return *this;
}

Trace::Line::~Line() {
    if (!_active) return;
    auto& state = State();
    state.line += "}\n";
    if (state.file != nullptr) {
        std::fwrite(state.line.data(), 1, state.line.size(), state.file);
        std::fflush(state.file);
    }
    if (state.memory != nullptr) *state.memory += state.line;
}

}  // namespace engine
