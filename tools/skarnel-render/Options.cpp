/*
 * Turns the command line into an Options value, or throws a usage error that quotes the offending
 * text. parseOptions() walks the arguments once and passes each value to a small parser, which
 * checks the range on the spot; rules that involve several options wait until the walk is over.
 * For --set, parseSetting() looks up the key, tries the value as a number and then as a name
 * through the parameter table. Nothing is opened or rendered here.
 */
#include "Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "ParameterKeys.h"
#include "oversampling/OversamplingFactors.h"
#include "RenderError.h"

namespace render {

namespace {

constexpr int kMaxBlockSize = 65536;

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// outside ASCII can be.
std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// A whole-text decimal number, nothing else.
std::optional<double> wholeNumber(const std::string& text) {
    // strtod would skip leading spaces, so they are refused first.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) != 0) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The end check refuses "0.5x", and the finite check refuses "nan", "inf" and overflows such
    // as "1e999".
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Suggests the first key that contains the typed text, ignoring case. It does not work the other
// way round: a key typed with extra letters gets the general hint.
std::string keyHint(const std::string& key) {
    std::string wanted = lower(key);
    for (auto fileKey : kFileKeys) {
        std::string candidate = lower(fileKey);
        // An empty text would be found in every key, so "=0.5" must not reach the search.
        if (!wanted.empty() && (candidate == wanted || candidate.find(wanted) != std::string::npos)) {
            return " (did you mean " + std::string(fileKey) + "?)";
        }
    }
    return " (see --list-parameters for the keys)";
}

std::string nameList(const Graumholt::ParameterInfo& row) {
    std::string list;
    for (int i = 0; i < row.choiceCount; ++i) list += (list.empty() ? "" : ", ") + std::string(row.choices[i]);
    return list;
}

// What the named entries of a selector are called in messages.
const char* choiceKind(int index) {
    switch (index) {
        case Graumholt::kDistortionType: return "curve name";
        case Graumholt::kDistortionInterpMode: return "interpolation";
        default: return "filter mode";
    }
}

// Handles a value that did not parse as a number. A parameter with named choices takes one of
// those names, a switch takes on or off, and any other parameter refuses text. The whole KEY=VALUE
// text comes along only for the messages.
double namedValue(int index, const std::string& value, const std::string& setting) {
    const Graumholt::ParameterInfo& row = parameterRow(index);
    if (row.choices != nullptr) {
        const int entry = Graumholt::choiceIndex(row, value);
        if (entry < 0) {
            // The curve names are not listed in the message, only where to find them; other
            // selectors show all their names.
            const std::string hint = index == Graumholt::kDistortionType
                                         ? "see --list-parameters or the curve sheet for the names"
                                         : "one of " + nameList(row);
            throw usageError("--set " + setting + ": unknown " + choiceKind(index) + " '" + value + "' (" + hint +
                             ")");
        }
        // Gives the parameter value that stands for the entry, not the entry's index.
        return Graumholt::choiceValue(row, entry);
    }
    if (row.toggle) {
        if (value == "on") return 1.0;
        if (value == "off") return 0.0;
        throw usageError("--set " + setting + ": '" + value + "' is not a number from 0 to 1, on or off");
    }
    throw usageError("--set " + setting + ": '" + value + "' is not a number from 0 to 1");
}

int parseBlockSize(const std::string& text) {
    int value = 0;
    // from_chars accepts no leading space or plus sign and reports overflow as an error. The end
    // check refuses "512x", where it would stop after 512.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxBlockSize) {
        throw usageError("--block-size " + text + ": not a whole number from 1 to " + std::to_string(kMaxBlockSize));
    }
    return value;
}

// One of the editor's sizes as a factor: 1, 1.25, 1.5, 1.75 or 2.
int parseScale(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const double percent = value * 100.0;
    if (error == std::errc() && end == text.data() + text.size()) {
        for (const int offered : {100, 125, 150, 175, 200}) {
            // An exact comparison works because the offered factors have exact binary values:
            // "1.25" and "1.250" both give 125. "1.3" matches nothing and is refused.
            if (percent == offered) return offered;
        }
    }
    throw usageError("--scale " + text + ": not one of the editor sizes 1, 1.25, 1.5, 1.75, 2");
}

// The accepted factors and the list in the message both come from the oversampling code, so they
// need no copy here.
int parseOversampling(const std::string& text) {
    if (const std::optional<int> factor = oversampling::factorOfText(text)) return *factor;
    throw usageError("--oversampling " + text + ": not one of " + oversampling::offeredFactorsText());
}

int parseTab(const std::string& text) {
    if (text == "controls" || text == "0") return 0;
    if (text == "about" || text == "1") return 1;
    throw usageError("--screenshot-tab " + text + ": unknown tab (controls or about)");
}

}  // namespace

// Splits at the first equals sign: "FilterMode1=RBJ-BP" gives the key FilterMode1 and the value
// RBJ-BP. Any later equals sign stays in the value.
ParameterSetting parseSetting(const std::string& text) {
    auto equals = text.find('=');
    if (equals == std::string::npos) throw usageError("--set " + text + ": expected KEY=VALUE");
    std::string key = text.substr(0, equals);
    std::string value = text.substr(equals + 1);
    int index = fileKeyIndex(key);
    if (index < 0) throw usageError("--set " + text + ": unknown parameter key '" + key + "'" + keyHint(key));
    double number = 0.0;
    // Numbers are tried first, so a name that reads as a number would be taken as one. A number
    // outside 0..1 is an error here and is not looked up as a name.
    if (auto parsed = wholeNumber(value)) {
        number = *parsed;
        if (number < 0.0 || number > 1.0) {
            throw usageError("--set " + text + ": value " + value + " is outside 0..1");
        }
    } else {
        number = namedValue(index, value, text);
    }
    return {text, index, static_cast<float>(number)};
}

Options parseOptions(int argc, char** argv, const std::string& defaultPluginPath) {
    Options options;
    options.pluginPath = defaultPluginPath;
    std::vector<std::string> positional;
    // These two flags record that an option was given at all, since a value equal to the default
    // would not show it.
    bool tabGiven = false;
    bool scaleGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string attached;
        bool hasAttached = false;
        // Only arguments that start with two dashes are split, so a file called a=b.wav stays
        // whole. "--set=FilterMode1=0.5" splits at the first equals sign and leaves
        // "FilterMode1=0.5" as the value.
        if (arg.rfind("--", 0) == 0) {
            auto equals = arg.find('=');
            if (equals != std::string::npos) {
                attached = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
                hasAttached = true;
            }
        }
        // Takes the attached text, or else the next argument, even one that starts with a dash. It
        // moves i forward, so a branch must call it just once.
        auto value = [&]() -> std::string {
            if (hasAttached) return attached;
            if (i + 1 >= argc) throw usageError(arg + " needs a value");
            return argv[++i];
        };
        auto noValue = [&]() {
            if (hasAttached) throw usageError(arg + " takes no value");
        };
        if (arg == "--plugin") {
            options.pluginPath = value();
        } else if (arg == "--program") {
            options.program = value();
        } else if (arg == "--set") {
            // Settings are collected in command-line order, and a bad one throws at once, even if
            // --help follows.
            options.settings.push_back(parseSetting(value()));
        } else if (arg == "--load") {
            options.loadPath = value();
        } else if (arg == "--save") {
            options.savePath = value();
        } else if (arg == "--screenshot") {
            options.screenshotPath = value();
        } else if (arg == "--screenshot-tab") {
            options.screenshotTab = parseTab(value());
            tabGiven = true;
        } else if (arg == "--scale") {
            options.screenshotPercent = parseScale(value());
            scaleGiven = true;
        } else if (arg == "--block-size") {
            options.blockSize = parseBlockSize(value());
        } else if (arg == "--oversampling") {
            options.oversampling = parseOversampling(value());
        } else if (arg == "--float") {
            noValue();
            options.floatSamples = true;
        } else if (arg == "--list-programs") {
            noValue();
            options.listPrograms = true;
        } else if (arg == "--list-parameters") {
            noValue();
            options.listParameters = true;
        } else if (arg == "--quiet" || arg == "-q") {
            noValue();
            options.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--") {
            // Everything after a bare "--" is a file name, which is how a name starting with a
            // dash can be given. The inner loop uses up i, so the outer loop ends as well.
            for (++i; i < argc; ++i) positional.emplace_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw usageError("unknown option " + arg + " (see --help)");
        } else {
            positional.push_back(arg);
        }
    }
    // Help returns before the checks on the whole command line, so "--help" alone is not refused
    // as nothing to do.
    if (options.help) return options;
    // Files come as a pair or not at all. With none, input and output stay unset and the run needs
    // another action.
    if (positional.size() > 2) throw usageError("too many files: " + positional[2] + " (expected INPUT OUTPUT)");
    if (positional.size() == 1) throw usageError("missing output file after " + positional[0]);
    if (positional.size() == 2) {
        options.input = positional[0];
        options.output = positional[1];
    }
    if (tabGiven && !options.screenshotPath) throw usageError("--screenshot-tab needs --screenshot PATH");
    if (scaleGiven && !options.screenshotPath) throw usageError("--scale needs --screenshot PATH");
    // --program, --load and --set only prepare the state, so on their own they do not count as
    // something to do.
    bool somethingToDo = options.input || options.savePath || options.screenshotPath || options.listPrograms ||
                         options.listParameters;
    if (!somethingToDo) throw usageError("nothing to do: give INPUT OUTPUT or an action (see --help)");
    return options;
}

// The limits and names in this text are written by hand. A change to the scales, the tabs, the
// option names or the output extensions has to be repeated here.
const char* usageText() {
    return R"(Usage: skarnel-render [OPTIONS] [INPUT OUTPUT]

Renders an audio file through the Skarnel plug-in, offline, as a host would.
INPUT may be any format libsndfile reads (WAV, FLAC, AIFF, OGG, ...), mono or
stereo; mono is fed to both channels. OUTPUT is stereo; its format follows its
extension (.wav .flac .aiff .ogg .opus .caf .w64 .rf64 .au) and keeps the
input's sample encoding where it can.

Options:
  --plugin PATH          the plug-in file (default: Skarnel.so of this build)
  --program N|NAME       factory program by number (0-55) or exact name
  --load FILE.bgp        load a program file into the current program
  --set KEY=VALUE        set a parameter by its program-file key; VALUE is a
                         number from 0 to 1, or a name: a curve for
                         DistortionType (Big-Bad-Drive), a filter mode for
                         FilterMode1/2 (RBJ-BP, LP 24dB), an interpolation for
                         DistortionInterpMode (hermite), on/off for switches
  --save FILE.bgp        save the current program as a program file
  --list-programs        list the programs
  --list-parameters      list the parameters: key, name, value, display, label
  --screenshot FILE.png  draw the editor offscreen into a PNG file
  --screenshot-tab TAB   controls (default) or about
  --scale S              the editor's size for --screenshot: 1 (default),
                         1.25, 1.5, 1.75 or 2 (a 1024 x 960 picture)
  --block-size N         frames per processing call (default 512)
  --oversampling N       run the curves and saturations at N times the rate
                         (1, 2, 4, 8 or 16; default 1, whatever the per-user
                         setting says); the output is moved back by the delay
                         this adds, so it lines up with the input
  --float                write 32-bit floating-point samples
  -q, --quiet            no progress bar and no summary
  -h, --help             this text

Order: --program, then --load, then every --set, then listings, --save,
--screenshot and the render.
Exit status: 0 done, 1 a file or the plug-in failed, 2 bad command line,
3 editor screenshots not available in this plug-in build. Stopped by Ctrl-C
or a signal, it removes its unfinished output and ends by that signal.
)";
}

}  // namespace render
