/*
 * Turns the program's arguments into a CommandLineResult. ParseCommandLine walks them once, finds
 * each option in a fixed table of rules and lets that rule's reader check the value and store it;
 * CheckCombinations then judges the options together. A leading "save" takes another path, where
 * only --data-dir is understood and the rest is passed on. Parsing stops at the first error, and a
 * filled error text is the sign of failure: the options may then be partly set, so test Ok()
 * before using them.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <string_view>

#include "engine/core/quote.h"

namespace {

// The number must fill the whole text: "12x" stops at the x, so ptr is not the end and it fails.
// from_chars skips no spaces, takes no leading plus, reports overflow through ec, and refuses a
// minus sign when T is unsigned.
template <typename T>
bool ParseInteger(std::string_view text, T& value) {
    // A string_view need not end in a zero byte, so the end is passed explicitly.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// from_chars also reads "inf" and "nan", which isfinite turns away. A NaN would otherwise pass the
// callers' range tests, since every < or > comparison with it is false.
bool ParseReal(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

// Inclusive limit for each side; at 16384x16384 the pixel count is 268435456, which still fits an
// int.
constexpr int kMaxScreenSide = 16384;
// Over a hundred days of play; any more and the frame count of the limit would not be exact.
constexpr double kMaxRunSeconds = 1e7;

std::string BadValue(std::string_view option, std::string_view value, std::string_view expected) {
    return "bad value " + engine::Quoted(value) + " for " + std::string(option) + " (expected " + std::string(expected) + ")";
}

// One option's value reader: false with `error` set when the value is wrong.
using ValueReader = std::function<bool(CommandLine&, std::string_view value, std::string& error)>;

struct OptionRule {
    // A literal that lives as long as the program, so the parser can keep views of it to spot
    // repeats.
    const char* name;
    // When false, "--option=value" is an error and the next argument is not consumed.
    bool takesValue;
    ValueReader read;  // for flags: called with an empty value
};

// An empty name is refused because an empty script, trace or screenshot in CommandLine means the
// option was not given. Whether the file exists is not checked here.
bool ReadPath(std::string_view option, std::string_view value, std::string& out, std::string& error) {
    // The comma expression sets the error and then yields false; the readers below use the same
    // form.
    if (value.empty()) return error = BadValue(option, value, "a file or folder name"), false;
    out = value;
    return true;
}

const std::vector<OptionRule>& Options() {
    // Built on the first call and kept, so pointers to its rules stay valid. The flag readers
    // return the value of their assignment, which is true and so also reports success.
    static const std::vector<OptionRule> options = {
        {"--help", false, [](CommandLine& c, std::string_view, std::string&) { return c.help = true; }},
        {"--headless", false, [](CommandLine& c, std::string_view, std::string&) { return c.headless = true; }},
        {"--autoplay", false, [](CommandLine& c, std::string_view, std::string&) { return c.autoplay = true; }},
        {"--autoplay-buys", false, [](CommandLine& c, std::string_view, std::string&) { return c.autoplayBuys = true; }},
        {"--dump-scene", false, [](CommandLine& c, std::string_view, std::string&) { return c.dumpScene = true; }},
        {"--watch", false, [](CommandLine& c, std::string_view, std::string&) { return c.watch = true; }},
        {"--skill", true,
         [](CommandLine& c, std::string_view v, std::string& e) {
             double skill = 0;
             // Both ends are allowed, and the range is tested on the double before it is narrowed
             // to float.
             if (!ParseReal(v, skill) || skill < 0 || skill > 1) return e = BadValue("--skill", v, "a number from 0 to 1"), false;
             c.skill = static_cast<float>(skill);
             return true;
         }},
        {"--script", true, [](CommandLine& c, std::string_view v, std::string& e) { return ReadPath("--script", v, c.script, e); }},
        {"--trace", true, [](CommandLine& c, std::string_view v, std::string& e) { return ReadPath("--trace", v, c.trace, e); }},
        {"--screenshot", true,
         [](CommandLine& c, std::string_view v, std::string& e) { return ReadPath("--screenshot", v, c.screenshot, e); }},
        {"--data-dir", true,
         [](CommandLine& c, std::string_view v, std::string& e) {
             // ReadPath fills a plain string, while dataDir is an optional that must stay unset
             // when the value is refused.
             std::string dir;
             if (!ReadPath("--data-dir", v, dir, e)) return false;
             c.dataDir = std::move(dir);
             return true;
         }},
        {"--levels", true,
         [](CommandLine& c, std::string_view v, std::string& e) {
             int levels = 0;
             if (!ParseInteger(v, levels) || levels < 1) return e = BadValue("--levels", v, "a whole number of 1 or more"), false;
             c.levels = levels;
             return true;
         }},
        {"--frames", true,
         [](CommandLine& c, std::string_view v, std::string& e) {
             int frames = 0;
             if (!ParseInteger(v, frames) || frames < 1) return e = BadValue("--frames", v, "a whole number of 1 or more"), false;
             c.frames = frames;
             return true;
         }},
        {"--seed", true,
         [](CommandLine& c, std::string_view v, std::string& e) {
             std::uint32_t seed = 0;
             // The type is the range check: 4294967295 fits, 4294967296 overflows and -1 does not
             // parse. Zero is a valid seed.
             if (!ParseInteger(v, seed)) return e = BadValue("--seed", v, "a whole number from 0 to 4294967295"), false;
             c.seed = seed;
             return true;
         }},
        {"--max-seconds", true,
         [](CommandLine& c, std::string_view v, std::string& e) {
             double seconds = 0;
             if (!ParseReal(v, seconds) || seconds <= 0 || seconds > kMaxRunSeconds)
                 return e = BadValue("--max-seconds", v, "a number of seconds above 0, at most 10000000"), false;
             c.maxSeconds = seconds;
             return true;
         }},
        {"--daily", true,
         [](CommandLine& c, std::string_view v, std::string& e) {
             std::string why;
             // On failure this leaves daily empty, and the reason in `why` ends the message.
             c.daily = engine::ParseIsoDate(v, &why);
             if (!c.daily) return e = BadValue("--daily", v, "a date YYYY-MM-DD, e.g. 2027-01-05: " + why), false;
             return true;
         }},
        {"--screen", true,
         [](CommandLine& c, std::string_view v, std::string& e) {
             // For "1080x1920" x is 4, so the sides are read from "1080" and "1920". "1x2x3" fails
             // because "2x3" is not a whole number.
             std::size_t x = v.find('x');
             ScreenSize size;
             // The npos test must come first: npos + 1 wraps to 0, so a plain "1080" would be read
             // as both width and height.
             if (x == std::string_view::npos || !ParseInteger(v.substr(0, x), size.width) ||
                 !ParseInteger(v.substr(x + 1), size.height) || size.width < 1 || size.height < 1 ||
                 size.width > kMaxScreenSide || size.height > kMaxScreenSide)
                 return e = BadValue("--screen", v, "WIDTHxHEIGHT in pixels, e.g. 1080x1920"), false;
             c.screen = size;
             return true;
         }},
    };
    return options;
}

// Names must match exactly; there are no abbreviations. Null means unknown.
const OptionRule* FindOption(std::string_view name) {
    for (const OptionRule& rule : Options())
        if (name == rule.name) return &rule;
    return nullptr;
}

// Pulls --data-dir out of the save command's arguments; the rest belong to the save command.
bool ParseSaveArguments(const std::vector<std::string>& args, CommandLine& c, std::string& error) {
    // Set before any check, so the result shows the save command even when an error follows.
    c.save = true;
    // Starts at 1 because args[0] is "save" itself.
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        if (arg == "--data-dir") {
            if (i + 1 >= args.size()) return error = "--data-dir needs a value", false;
            // Steps over the value too, so it does not end up in saveArgs.
            value = args[++i];
        } else if (arg.starts_with("--data-dir=")) {
            value = arg.substr(std::string_view("--data-dir=").size());
        } else {
            // Unknown options are kept as well, in order: "save encode JSON --data-dir d" leaves
            // "encode" and "JSON".
            c.saveArgs.emplace_back(arg);
            continue;
        }
        // Covers both spellings, as either one fills dataDir.
        if (c.dataDir) return error = "--data-dir given twice", false;
        std::string dir;
        if (!ReadPath("--data-dir", value, dir, error)) return false;
        c.dataDir = std::move(dir);
    }
    return true;
}

// Returns the first conflict found, or an empty text. It needs the complete options, which is why
// the order on the command line does not matter: "--skill 1 --autoplay" is fine.
std::string CheckCombinations(const CommandLine& c) {
    // Tests whether a skill was given, not its value, so --skill 0 needs --autoplay too.
    if (c.skill && !c.autoplay) return "--skill needs --autoplay";
    if (c.autoplayBuys && !c.autoplay) return "--autoplay-buys needs --autoplay";
    if (c.autoplay && !c.script.empty()) return "--autoplay and --script cannot be combined";
    if (c.frames && c.screenshot.empty()) return "--frames needs --screenshot";
    if (!c.screenshot.empty() && c.headless) return "--screenshot cannot be combined with --headless (nothing is drawn)";
    if (c.dumpScene && (c.autoplay || !c.screenshot.empty())) return "--dump-scene cannot be combined with --autoplay or --screenshot";
    if (c.watch && (c.headless || !c.screenshot.empty() || c.dumpScene))
        return "--watch needs the window: it cannot be combined with --headless, --screenshot or --dump-scene";
    return {};
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    CommandLine& c = result.options;
    if (!args.empty() && args.front() == "save") {
        // The returned bool can be ignored, because each false comes with an error text.
        ParseSaveArguments(args, c, result.error);
        return result;
    }
    // Holds the rules' own names rather than the typed text, so "-h" and "--help" count as the
    // same option.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Must come before the "--" test, which would refuse a single dash.
        if (arg == "-h") arg = "--help";
        if (!arg.starts_with("--")) {
            result.error = arg == "save" ? "save must come first: hoopstack save dump|encode JSON|decode TEXT"
                                         : "unexpected argument " + engine::Quoted(arg);
            return result;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=' only: "--trace=a=b" gives the name --trace and the value "a=b".
        // "--seed=" gives an inline value that is present but empty, which the reader then
        // refuses.
        if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionRule* rule = FindOption(name);
        if (!rule) {
            result.error = "unknown option " + engine::NameForMessage(name);
            return result;
        }
        // insert reports false for a name already there, so a repeat is refused before its value
        // is looked at.
        if (!seen.insert(rule->name).second) {
            result.error = std::string(rule->name) + " given twice";
            return result;
        }
        std::string_view value;
        if (rule->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken whatever it looks like: "--script --headless" reads
                // "--headless" as the file name.
                value = args[++i];
            } else {
                result.error = std::string(rule->name) + " needs a value";
                return result;
            }
        } else if (inlineValue) {
            result.error = std::string(rule->name) + " takes no value";
            return result;
        }
        if (!rule->read(c, value, result.error)) return result;
    }
    // With --help the combinations are not checked, so help can be asked for beside options that
    // conflict. A bad value or unknown option is still an error.
    if (!c.help) result.error = CheckCombinations(c);
    return result;
}

// One literal, owned by the program. Its defaults, such as 1080x1920 and seed 0, are written out
// by hand and must be changed together with the code that sets them.
const char* UsageText() {
    return "usage:\n"
           "  hoopstack                       play in a window; without a display, headless\n"
           "  hoopstack --headless [--autoplay [--skill S] [--autoplay-buys] | --script FILE] [--levels N]\n"
           "            [--seed N] [--trace FILE] [--data-dir DIR] [--max-seconds T] [--screen WxH]\n"
           "            [--daily YYYY-MM-DD]\n"
           "  hoopstack --screenshot FILE [--frames N] [--script FILE]\n"
           "  hoopstack --watch [--autoplay [--skill S]] [--seed N] [--data-dir DIR]\n"
           "  hoopstack save dump|encode JSON|decode TEXT [--data-dir DIR]\n"
           "\n"
           "options:\n"
           "  --headless         run without a window, 60 frames per simulated second\n"
           "  --autoplay         let the computer play\n"
           "  --skill S          autoplay skill from 0 to 1\n"
           "  --autoplay-buys    on each start screen the computer buys the cheapest look it can afford, and wears it\n"
           "  --script FILE      input events, one per line: TIME down X Y | TIME move X Y | TIME up;\n"
           "                     or a replay (\"hoopstack-replay 1 ...\", a won run kept in ReplaySave),\n"
           "                     which plays its level to the end (one level unless --levels says more)\n"
           "  --levels N         stop after N levels\n"
           "  --seed N           seed of the shared random generator (default 0)\n"
           "  --trace FILE       write the run's events to FILE, one JSON object per line\n"
           "  --data-dir DIR     where the saved progress lives\n"
           "  --max-seconds T    stop after T simulated seconds (a window: T seconds), at least one frame (headless default: 5)\n"
           "  --screen WxH       screen size in pixels (default 1080x1920)\n"
           "  --daily YYYY-MM-DD play that date's daily level, as if the device's clock said that day\n"
           "  --screenshot FILE  draw, save the picture to FILE and exit\n"
           "  --frames N         frames to run before the screenshot\n"
           "  --dump-scene       print the first scene as loaded and exit\n"
           "  --watch            in the window, restart the level when a file under the content folder\n"
           "                     changes ($HOOPSTACK_CONTENT_DIR picks the folder); a file that does not\n"
           "                     load is shown on screen and the game plays on as it was\n"
           "  --help             this text\n";
}
