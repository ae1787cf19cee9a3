// The trace: one JSON object per line, {"frame":N,"time":T,"event":"NAME",...}, written only when a
// trace file is open. Check Enabled() before building fields so that a closed trace costs nothing.
// Each run's services hold its own writer (TraceWriter); the static calls of Trace write to the
// current world's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class Services;
class TraceWriter;

class Trace {
public:
    class Line;

    // Opens (truncates) the trace file; false, with "<path>: <reason>" in `error`, when it cannot.
    static bool Open(const std::string& path, std::string& error);
    // Sends lines to a string instead of a file (tests).
    static void OpenInMemory(std::string* sink);
    // Closes the file (its failure counts as a failed write).
    static void Close();
    static bool Enabled();
    // Empty while every line since Open reached the file; else "<path>: <reason>" of the first write
    // that failed (a full disk), after which nothing more is written. It stays after Close, for the
    // check at the end of a run.
    static const std::string& WriteError();

    // The clock written on each line: frames and simulated seconds since the program started.
    static void SetClock(std::int64_t frame, double time);

    // Starts a line; fields follow; the line is written when the returned object goes away.
    static Line Event(std::string_view name);

    class Line {
    public:
        Line& Field(std::string_view key, std::string_view value);
        Line& Field(std::string_view key, const char* value) { return Field(key, std::string_view(value)); }
        Line& Field(std::string_view key, std::int64_t value);
        Line& Field(std::string_view key, int value) { return Field(key, static_cast<std::int64_t>(value)); }
        Line& Field(std::string_view key, double value);
        Line& Field(std::string_view key, float value) { return Field(key, static_cast<double>(value)); }
        Line& Field(std::string_view key, bool value);
        ~Line();
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

    private:
        friend class TraceWriter;
        explicit Line(TraceWriter* writer) : _writer(writer) {}
        void Key(std::string_view key);
        TraceWriter* _writer;  // null: the trace is closed and the line writes nothing
    };
};

// One run's trace: what Trace's static calls do, on the writer of the current world's services.
class TraceWriter {
public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    bool Open(const std::string& path, std::string& error);
    void OpenInMemory(std::string* sink);
    void Close();
    bool Enabled() const { return _file != nullptr || _memory != nullptr; }
    const std::string& WriteError() const { return _writeError; }
    void SetClock(std::int64_t frame, double time) {
        _frame = frame;
        _time = time;
    }
    Trace::Line Event(std::string_view name);

private:
    friend class Trace::Line;
    void WriteFailed(int errorNumber);
    void EndLine();

    std::FILE* _file = nullptr;
    std::string _path;
    std::string _writeError;  // the first failed write of the open file; nothing is written after it
    std::string* _memory = nullptr;
    std::string _line;  // reused: no allocation per line once warm
    std::int64_t _frame = 0;
    double _time = 0;
};

// Appends `text` to `out` as a JSON string literal (with quotes and escapes).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace engine
