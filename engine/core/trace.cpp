/*
 * Builds each trace line in a shared buffer and hands it on when the line object dies. Event
 * starts the JSON object with the clock and the name, chained Field calls add members, and the
 * destructor closes the object and sends it to the file or the string sink. All of this works on
 * one process-wide state, so a line has to be finished before the next Event begins: an Event
 * started in between, even by a call that computes a Field argument, clears the unfinished one.
 */
#include "engine/core/trace.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace engine {
namespace {

struct TraceState {
    std::FILE* file = nullptr;
    std::string path;
    std::string writeError;  // the first failed write of the open file; nothing is written after it
    std::string* memory = nullptr;
    std::string line;  // reused: no allocation per line once warm
    std::int64_t frame = 0;
    double time = 0;
};

TraceState& State() {
    static TraceState state;
    return state;
}

// A failed write (a full disk, /dev/full) is kept for the end of the run, not logged: the log goes to
// the trace, and the rest of the run should not stop for it.
void WriteFailed(TraceState& state, int errorNumber) {
    if (state.writeError.empty())
        state.writeError = state.path + ": " + (errorNumber != 0 ? std::strerror(errorNumber) : "the write failed");
}

void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no infinity or NaN
        return;
    }
    char buffer[32];
    // Six significant digits: 1234567 becomes 1.23457e+06 and 0.1 stays 0.1, well within the 32
    // characters.
    int n = std::snprintf(buffer, sizeof buffer, "%.6g", value);
    out.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Text from outside (a file name in a log line) may be any bytes; a trace line stays UTF-8.
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                // One replacement character for each bad byte, written as an ASCII escape; the
                // scan goes on at the next byte.
                out += "\\ufffd";
            } else {
                out.append(text.substr(i, length));
                // The loop adds the last one: for a three-byte character i moves by 2 here and by
                // 1 there.
                i += length - 1;
            }
            continue;
        }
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

bool Trace::Open(const std::string& path, std::string& error) {
    Close();
    // After Close, which may itself record a failure of the previous file; the other way round,
    // the new trace would start with that error and write nothing.
    State().writeError.clear();
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    State().file = file;
    State().path = path;
    return true;
}

// The string stays the caller's and must outlive its use here, up to Close or the next open.
void Trace::OpenInMemory(std::string* sink) {
    Close();
    State().memory = sink;
}

void Trace::Close() {
    auto& state = State();
    // fclose writes out what is still buffered, and the stream is gone even when it fails, so the
    // pointer is dropped either way.
    if (state.file != nullptr && std::fclose(state.file) != 0) WriteFailed(state, errno);
    state.file = nullptr;
    state.memory = nullptr;
}

const std::string& Trace::WriteError() { return State().writeError; }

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
    // Frame 12 at half a second starts as {"frame":12,"time":0.5000,"event":
    int n = std::snprintf(buffer, sizeof buffer, "{\"frame\":%" PRId64 ",\"time\":%.4f,\"event\":", state.frame, state.time);
    state.line.append(buffer, static_cast<std::size_t>(n));
    AppendJsonString(state.line, name);
    // Built in place in the caller, as Line cannot be copied, so its destructor runs once and the
    // line is written once.
    return Line(true);
}

void Trace::Line::Key(std::string_view key) {
    auto& line = State().line;
    // The comma can come first because Event has already written three members.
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
    // Once a write has failed the file gets no further lines, so none can follow a broken one.
    if (state.file != nullptr && state.writeError.empty()) {
        // Flushed per line: a run that ends abruptly still leaves whole lines.
        if (std::fwrite(state.line.data(), 1, state.line.size(), state.file) != state.line.size() ||
            std::fflush(state.file) != 0)
            WriteFailed(state, errno);
    }
    if (state.memory != nullptr) *state.memory += state.line;
}

}  // namespace engine
