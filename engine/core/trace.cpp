/*
 * Builds each trace line in a buffer owned by the writer and sends it out when the line object is
 * destroyed. Event writes the opening part with the clock, Field calls append to it, and the
 * destructor closes the brace and hands it to the file or the string. Since the buffer is shared,
 * one line must end before the next Event on the same writer. The static Trace calls only forward
 * to the current services' writer.
 */
#include "engine/core/trace.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/services.h"
#include "engine/core/utf8.h"

namespace engine {
namespace {

// Keeps six significant digits, which hides the noise of a float widened to double: 0.1f prints as
// 0.1, and 1234567 as 1.23457e+06, still a valid JSON number.
void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no infinity or NaN
        return;
    }
    char buffer[32];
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
                // One replacement character for each bad byte, since the loop then moves on by a
                // single byte.
                out += "\\ufffd";
            } else {
                out.append(text.substr(i, length));
                // The loop's own ++i adds the last step: a 3-byte character moves i by 2 here and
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

namespace {

TraceWriter& Writer() { return Services::Current().Tracing(); }

}  // namespace

bool Trace::Open(const std::string& path, std::string& error) { return Writer().Open(path, error); }
void Trace::OpenInMemory(std::string* sink) { Writer().OpenInMemory(sink); }
void Trace::Close() { Writer().Close(); }
bool Trace::Enabled() { return Writer().Enabled(); }
const std::string& Trace::WriteError() { return Writer().WriteError(); }
void Trace::SetClock(std::int64_t frame, double time) { Writer().SetClock(frame, time); }
Trace::Line Trace::Event(std::string_view name) { return Writer().Event(name); }

TraceWriter::~TraceWriter() { Close(); }

// A failed write (a full disk, /dev/full) is kept for the end of the run, not logged: the log goes to
// the trace, and the rest of the run should not stop for it.
void TraceWriter::WriteFailed(int errorNumber) {
    // Only the first failure is kept, so a later failing close does not replace the original
    // reason.
    if (_writeError.empty())
        _writeError = _path + ": " + (errorNumber != 0 ? std::strerror(errorNumber) : "the write failed");
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
    // Closing comes before clearing, because closing the previous file may itself record an error,
    // which must not count against the new one. If the open below fails, the writer stays closed.
    Close();
    _writeError.clear();
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    _file = file;
    _path = path;
    return true;
}

void TraceWriter::OpenInMemory(std::string* sink) {
    Close();
    // The string stays the caller's and must live until Close or the next open. Closing first
    // means a file and a string are never both set.
    _memory = sink;
}

void TraceWriter::Close() {
    if (_file != nullptr && std::fclose(_file) != 0) WriteFailed(errno);
    // Reset even when fclose fails, since the stream can't be used again after that call.
    _file = nullptr;
    _memory = nullptr;
}

Trace::Line TraceWriter::Event(std::string_view name) {
    // A line without a writer ignores its fields and writes nothing, so callers may chain Field
    // without checking.
    if (!Enabled()) return Trace::Line(nullptr);
    _line.clear();
    char buffer[64];
    // The object is left open after the event name; EndLine adds the closing brace.
    int n = std::snprintf(buffer, sizeof buffer, "{\"frame\":%" PRId64 ",\"time\":%.4f,\"event\":", _frame, _time);
    _line.append(buffer, static_cast<std::size_t>(n));
    AppendJsonString(_line, name);
    return Trace::Line(this);
}

void TraceWriter::EndLine() {
    _line += "}\n";
    // After a failure the file gets no more lines, yet Enabled stays true until Close.
    if (_file != nullptr && _writeError.empty()) {
        // Flushed per line: a run that ends abruptly still leaves whole lines.
        if (std::fwrite(_line.data(), 1, _line.size(), _file) != _line.size() || std::fflush(_file) != 0)
            WriteFailed(errno);
    }
    if (_memory != nullptr) *_memory += _line;
}

void Trace::Line::Key(std::string_view key) {
    std::string& line = _writer->_line;
    // A leading comma is always right, because the frame, time and event come before any field.
    line.push_back(',');
    AppendJsonString(line, key);
    line.push_back(':');
}

Trace::Line& Trace::Line::Field(std::string_view key, std::string_view value) {
    if (_writer) {
        Key(key);
        AppendJsonString(_writer->_line, value);
    }
    return *this;
}

Trace::Line& Trace::Line::Field(std::string_view key, std::int64_t value) {
    if (_writer) {
        Key(key);
        char buffer[24];
        int n = std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
        _writer->_line.append(buffer, static_cast<std::size_t>(n));
    }
    return *this;
}

Trace::Line& Trace::Line::Field(std::string_view key, double value) {
    if (_writer) {
        Key(key);
        AppendNumber(_writer->_line, value);
    }
    return *this;
}

Trace::Line& Trace::Line::Field(std::string_view key, bool value) {
    if (_writer) {
        Key(key);
        _writer->_line += value ? "true" : "false";
    }
    return *this;
}

Trace::Line::~Line() {
    // Line can't be copied and Event returns it in place, so this runs once for each line started.
    if (_writer) _writer->EndLine();
}

}  // namespace engine
