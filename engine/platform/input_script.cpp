/*
 * Turns script text into a list of events in one forward pass: each line is cut at its comment,
 * split into tokens and checked against what the events before it left behind, the last time and
 * whether the pointer is down. Loading reads a file under a size cap and hands its text to the
 * same parser. The screen check is a separate step, since parsing knows no screen size, and it
 * reports the line numbers that the parser stored in the events. The first error ends the work,
 * and a failed parse or load leaves the script empty.
 */
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/quote.h"
#include "engine/core/text_file.h"
#include "engine/platform/headless.h"

namespace engine {
namespace {

// The tokens are views into the caller's text and must not outlive it. A blank line gives an empty
// list.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of the line leave start at its end, which must not add an empty token.
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// A finite, non-negative decimal number filling the whole token.
bool ReadNumber(std::string_view token, double& value) {
    const char* end = token.data() + token.size();
    // from_chars stops at the first character it cannot use, so "12px" parses as 12 but leaves ptr
    // short of end and is refused. It also accepts "inf" and "nan", hence the isfinite test.
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value) && value >= 0;
}

// Hours of dense input; a file past this is not a script (a device such as /dev/zero, a video).
constexpr std::size_t kMaxScriptBytes = 16 * kMiB;

std::string FormatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

bool ParseInputScript(std::string_view text, std::string_view sourceName, InputScript& script, std::string& error) {
    script.events.clear();
    bool held = false;
    double lastTime = 0;
    int lineNumber = 0;
    // A byte-order mark that some editors put first is no part of the script, as with a JSON file.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // With <=, text ending in a newline gets one more pass over an empty line, which is skipped;
    // start then passes the size and the loop ends. Empty text is thus a valid script without
    // events.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Windows line ends leave a '\r' here, which would otherwise stick to the last token; on a
        // line with a comment it went with the comment.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto tokens = Tokens(line);
        if (tokens.empty()) continue;

        auto fail = [&](const std::string& message) {
            error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + message;
            if (line.find(kByteOrderMark) != std::string_view::npos)
                error += " (the line holds a byte-order mark, U+FEFF, which shows as nothing in an editor)";
            script.events.clear();
            return false;
        };
        InputEvent event;
        event.line = lineNumber;
        if (!ReadNumber(tokens[0], event.time)) return fail("bad time " + Quoted(tokens[0]) + " (seconds, 0 or more)");
        // Equal times pass, so several events may share a moment and keep their order in the
        // script.
        if (event.time < lastTime)
            return fail("time " + FormatNumber(event.time) + " is before the previous event's " + FormatNumber(lastTime));
        if (tokens.size() < 2) return fail("missing event after the time (down, move or up)");
        std::string_view verb = tokens[1];
        if (verb == "down" || verb == "move") {
            if (tokens.size() != 4) return fail(std::string(verb) + " takes two coordinates: X Y");
            double x = 0, y = 0;
            if (!ReadNumber(tokens[2], x)) return fail("bad X coordinate " + Quoted(tokens[2]) + " (pixels, 0 or more)");
            if (!ReadNumber(tokens[3], y)) return fail("bad Y coordinate " + Quoted(tokens[3]) + " (pixels, 0 or more)");
            event.position = {static_cast<float>(x), static_cast<float>(y)};
            if (verb == "down") {
                if (held) return fail("down while the pointer is already down");
                event.kind = InputEventKind::Down;
                held = true;
            } else {
                event.kind = InputEventKind::Move;
            }
        } else if (verb == "up") {
            if (tokens.size() != 2) return fail("up takes no coordinates");
            if (!held) return fail("up while the pointer is not down");
            event.kind = InputEventKind::Up;
            held = false;
        } else {
            return fail("unknown event " + Quoted(verb) + " (expected down, move or up)");
        }
        lastTime = event.time;
        script.events.push_back(event);
    }
    return true;
}

bool LoadInputScript(const std::filesystem::path& file, InputScript& script, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, kMaxScriptBytes, text, error)) {
        // The parser, which clears old events itself, is not reached on this path.
        script.events.clear();
        return false;
    }
    return ParseInputScript(text, file.string(), script, error);
}

// Only the upper edges are tested, as the parser refuses negative coordinates. The edge itself
// fits: x 1080 passes on a screen 1080 wide, 1081 does not.
bool CheckInputScriptFits(const InputScript& script, std::string_view sourceName, Vector2 screenSize, std::string& error) {
    for (const InputEvent& event : script.events) {
        if (event.kind == InputEventKind::Up) continue;
        if (event.position.x > screenSize.x || event.position.y > screenSize.y) {
            error = std::string(sourceName) + ":" + std::to_string(event.line) + ": position " +
                    FormatNumber(event.position.x) + " " + FormatNumber(event.position.y) + " is outside the " +
                    FormatNumber(screenSize.x) + "x" + FormatNumber(screenSize.y) + " screen";
            return false;
        }
    }
    return true;
}

}  // namespace engine
