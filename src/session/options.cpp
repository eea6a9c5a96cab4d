// The command line and the settings file, both read with getopt_long from one table that also
// writes the usage.
#include "session/options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "net/peer_link.h"
#include "replay/recording_file.h"
#include "session/game_session.h"

namespace korvanth {

namespace {

// Each id, moved up by first_code, is also the code getopt_long returns for its option. A new
// option needs an id, a row in option_table and a case in parse_options: with a row but no case it
// would be accepted and do nothing.
enum class option_id {
    scale,
    fullscreen,
    mute,
    volume,
    captions,
    assist,
    data,
    seed,
    record,
    replay,
    versus,
    host,
    join,
    help,
    version
};

// One row serves getopt_long, the usage and the settings file alike. Whether `value` is null
// decides if the option must have a value or may not have one; there is no optional kind.
struct option_entry {
    option_id id;
    const char* name;
    const char* value;  // what the option takes, as the usage names it; null: nothing
    std::string help;
    // How the player likes to play, which a settings file may set; the rest belong to one run.
    bool in_settings_file = false;
};

// getopt_long hands back 256 + the id: clear of the characters it returns itself.
constexpr int first_code = 256;

// The order of the rows is the order of the usage, and of the names in a message about an
// ambiguous word. The rows live as long as the program, so pointers to them and to their names
// stay good.
const option_entry option_table[] = {
    {option_id::scale, "scale", "N",
     "open the window N times 850 x 750 (N from 1 to " + std::to_string(largest_scale) + ")", true},
    {option_id::fullscreen, "fullscreen", nullptr, "fill the whole screen", true},
    {option_id::mute, "mute", nullptr, "play without sound: no audio device is opened", true},
    {option_id::volume, "volume", "N",
     "play effects and voices at N percent (0 to " + std::to_string(loudest_volume) + ")", true},
    {option_id::captions, "captions", nullptr, "show the enemy messages' words on screen", true},
    {option_id::assist, "assist", nullptr,
     "help a new player: a strip under the picture says whose turn it is and why a key did "
     "nothing, the mouse points, q asks before resigning, F1 shows the keys",
     true},
    {option_id::data, "data", "DIR", "load the game's assets/ from DIR"},
    {option_id::seed, "seed", "N", "start the random source from N (0 to 4294967295)"},
    {option_id::record, "record", "FILE", "write every frame's keys to FILE"},
    {option_id::replay, "replay", "FILE", "play the recording FILE back, then end"},
    {option_id::versus, "versus", nullptr,
     "two players at this machine: a second person takes player 2's side"},
    {option_id::host, "host", "[ADDRESS:]PORT",
     "play a friend over the network: start a relay on PORT (this machine only unless an "
     "ADDRESS is given) and print the address to join"},
    {option_id::join, "join", "URL", "play a friend over the network: join ws://ADDRESS:PORT/CODE"},
    {option_id::help, "help", nullptr, "show this help and exit"},
    {option_id::version, "version", nullptr, "show the version and exit"},
};

// Null for any code outside the table. parse_options relies on that with optopt, which for an
// unknown option holds zero or a single character, both below first_code.
const option_entry* entry_for_code(int code) {
    for (const option_entry& entry : option_table) {
        if (first_code + static_cast<int>(entry.id) == code) {
            return &entry;
        }
    }
    return nullptr;
}

// A whole number from low to high, nothing before or after it.
bool read_whole(const char* text, int low, int high, int& number) {
    // strtol would skip blanks and take a sign, so " 5" and "+5" are turned away here, and so is
    // an empty text, whose first character is the closing NUL.
    if (*text < '0' || *text > '9') {
        return false;
    }
    // strtol sets errno when a number is too large but never clears it, so an older error would
    // look like a failure of this call.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    // Written only on success: after a false return `number` still has its old value.
    number = static_cast<int>(value);
    return true;
}

// A whole number from 0 to 4294967295, nothing before or after it; zeros in front count
// for nothing, however many.
std::optional<std::uint32_t> read_seed(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    // "0007" becomes "7". For "000" no other digit is found, and the bound of size - 1 keeps the
    // last zero, giving "0" and not an empty string.
    const std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
    // Ten digits are enough for 4294967295 and always fit an unsigned long long, so stoull cannot
    // throw; 4294967296 passes here and fails the comparison below.
    if (digits.size() > 10) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(digits);
    if (value > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Two paths of one file, also through links; a file that is not there yet by its name.
bool same_file(const std::string& one, const std::string& other) {
    // The names are compared first, which finds "/a/./b" and "/a/b" equal even before the file
    // exists. equivalent() then looks at the files themselves; with the error code it answers
    // false for a missing one where it would otherwise throw.
    std::error_code ignored;
    return std::filesystem::path(one).lexically_normal() ==
               std::filesystem::path(other).lexically_normal() ||
           std::filesystem::equivalent(one, other, ignored);
}

// The entry named exactly `name`, or null.
const option_entry* entry_named(const std::string& name) {
    // No shortened names here, unlike getopt_long: "--sca 2" works on the command line, but "sca
    // 2" in a settings file is unknown.
    for (const option_entry& entry : option_table) {
        if (name == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

// "--versus or --version": the options that a word cut short may stand for, when several.
std::string names_starting(const std::string& word) {
    // A word with '=' or without the two dashes gives an empty answer, and parse_options then goes
    // on to call it unknown.
    if (!word.starts_with("--") || word.find('=') != std::string::npos) {
        return "";
    }
    std::vector<std::string> found;
    for (const option_entry& entry : option_table) {
        if (std::string(entry.name).starts_with(word.substr(2))) {
            found.push_back("--" + std::string(entry.name));
        }
    }
    // One match or none is not ambiguous, so there is nothing to list.
    if (found.size() < 2) {
        return "";
    }
    std::string names = found.front();
    for (std::size_t i = 1; i < found.size(); ++i) {
        // The last name is joined with "or", those before it with commas: "--v" gives "--volume,
        // --versus or --version", and "--re" gives "--record or --replay".
        names += (i + 1 == found.size() ? " or " : ", ") + found[i];
    }
    return names;
}

// What some editors put at the start of a UTF-8 file.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A settings file this large is not one a player wrote.
constexpr std::uintmax_t largest_settings_file = 64 * 1024;

parsed_options refused(std::string problem) {
    parsed_options result;
    result.what = parsed_options::outcome::refused;
    result.problem = std::move(problem);
    return result;
}

}  // namespace

// Lays the words over `start`, so what they don't mention keeps its value there, and of a repeated
// option the last one wins. The first problem ends the reading. Rules about pairs of options come
// after the loop, where the order of the words no longer matters. getopt_long works through global
// variables, so two threads must not be in here at once.
parsed_options parse_options(const std::vector<std::string>& arguments, options start) {
    for (const std::string& word : arguments) {
        // A NUL would end the word early for getopt: "1\0--x" would pass as "1".
        if (word.find('\0') != word.npos) {
            return refused("a word with a NUL byte in it: '" + word + "'");
        }
    }
    std::vector<option> long_options;
    for (const option_entry& entry : option_table) {
        // The null third field makes getopt_long return the code itself instead of storing it
        // somewhere.
        long_options.push_back({entry.name, entry.value ? required_argument : no_argument, nullptr,
                                first_code + static_cast<int>(entry.id)});
    }
    // getopt_long has no count of the entries; it stops at this one of zeros.
    long_options.push_back({nullptr, 0, nullptr, 0});

    // getopt_long may reorder argv, so it gets copies; the name goes first as in a real argv.
    std::vector<std::string> words{"korvanth"};
    // `words` must be complete before the loop below takes pointers into it: a string added later
    // could move the others and leave argv pointing at freed memory.
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // A real argv ends with a null pointer that argc does not count, and so does this one.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    parsed_options result;
    result.chosen = std::move(start);
    optind = 0;  // start afresh: glibc keeps state between calls
    opterr = 0;  // the problems are reported here, in the game's words
    // "+": stop at the first word that is not an option; ":": tell a missing value apart.
    int code;
    while ((code = getopt_long(argc, argv.data(), "+:", long_options.data(), nullptr)) != -1) {
        const std::string word = argv[optind - 1];
        // An option can lack its value only as the last word, so `word` is the option as it was
        // typed, shortened or not.
        if (code == ':') {
            return refused("option '" + word + "' needs a value");
        }
        if (code == '?') {
            // For an option that was given a value it does not take, optopt has that option's
            // code: "--mute=1" is reported as '--mute' taking no value. Otherwise no row matches
            // and the search goes on below.
            const option_entry* misused = entry_for_code(optopt);
            if (misused != nullptr) {
                return refused("option '--" + std::string(misused->name) + "' takes no value");
            }
            if (const std::string names = names_starting(word); !names.empty()) {
                return refused("option '" + word + "' is ambiguous: " + names);
            }
            return refused("unknown option '" + word + "'");
        }
        // The lookup cannot come back null here: no short options are declared and the two error
        // characters are dealt with above, so the code is one from the table.
        switch (entry_for_code(code)->id) {
            case option_id::scale:
                if (!read_whole(optarg, 1, largest_scale, result.chosen.scale)) {
                    return refused("--scale wants a whole number from 1 to " +
                                   std::to_string(largest_scale) + ", not '" + optarg + "'");
                }
                break;
            case option_id::fullscreen:
                result.chosen.fullscreen = true;
                break;
            case option_id::mute:
                result.chosen.mute = true;
                break;
            case option_id::volume:
                if (!read_whole(optarg, 0, loudest_volume, result.chosen.volume)) {
                    return refused("--volume wants a whole number from 0 to " +
                                   std::to_string(loudest_volume) + ", not '" + optarg + "'");
                }
                break;
            case option_id::captions:
                result.chosen.captions = true;
                break;
            case option_id::assist:
                result.chosen.assist = true;
                break;
            case option_id::data:
                if (*optarg == '\0') {
                    return refused("--data wants a folder, not an empty name");
                }
                result.chosen.data_dir = optarg;
                break;
            case option_id::seed:
                // An optional, so that seed 0 differs from no seed at all; the checks after the
                // loop ask only whether there is one.
                result.chosen.seed = read_seed(optarg);
                if (!result.chosen.seed) {
                    return refused("--seed wants a whole number from 0 to 4294967295, not '" +
                                   std::string(optarg) + "'");
                }
                break;
            case option_id::record:
            case option_id::replay:
                // An empty path means "not asked for" in the checks after the loop, so an empty
                // name has to be refused here. Other names are made absolute, which does not need
                // the file to exist.
                if (*optarg == '\0') {
                    return refused("--" + std::string(entry_for_code(code)->name) +
                                   " wants a file, not an empty name");
                }
                (entry_for_code(code)->id == option_id::record ? result.chosen.record_path
                                                               : result.chosen.replay_path) =
                    std::filesystem::absolute(optarg).string();
                break;
            case option_id::versus:
                result.chosen.versus = true;
                break;
            case option_id::host:
                // Only the form is checked; the word itself is kept as typed. The same holds for
                // --join.
                if (!read_listen_address(optarg)) {
                    return refused("--host wants [ADDRESS:]PORT, not " + shown_word(optarg));
                }
                result.chosen.host = optarg;
                break;
            case option_id::join:
                if (!read_match_address(optarg)) {
                    return refused("--join wants ws://ADDRESS:PORT/CODE, not " +
                                   shown_word(optarg));
                }
                result.chosen.join = optarg;
                break;
            case option_id::help:
                // Help ends the reading at once: "--help --bogus" shows the help, while "--bogus
                // --help" is refused for its first word.
                result.what = parsed_options::outcome::help;
                return result;
            case option_id::version:
                result.what = parsed_options::outcome::version;
                return result;
        }
    }
    // The loop stopped at a word that is not an option, or after a bare "--". In "--mute now"
    // optind is left at "now", while a "--" with nothing behind it leaves optind equal to argc and
    // passes.
    if (optind < argc) {
        return refused("unexpected argument '" + std::string(argv[optind]) + "'");
    }
    if (result.chosen.versus && !result.chosen.replay_path.empty()) {
        return refused("--versus and --replay: a recording knows whether it is a versus match");
    }
    if (result.chosen.seed && !result.chosen.replay_path.empty()) {
        return refused("--seed and --replay: a recording has its own seed");
    }
    const bool networked = !result.chosen.host.empty() || !result.chosen.join.empty();
    if (!result.chosen.host.empty() && !result.chosen.join.empty()) {
        return refused("--host and --join: a game hosts a match or joins one");
    }
    // A seed together with a replay has been refused above, so just one of them is at fault here
    // and the message can name it.
    if (networked && (result.chosen.seed || !result.chosen.replay_path.empty())) {
        return refused(std::string(result.chosen.seed ? "--seed" : "--replay") +
                       " over the network: the relay draws the match's seed");
    }
    if (!result.chosen.record_path.empty() && !result.chosen.replay_path.empty() &&
        same_file(result.chosen.record_path, result.chosen.replay_path)) {
        return refused(
            "--record and --replay name the same file: the game would write over "
            "the recording it plays");
    }
    return result;
}

std::string settings_file_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
    if (config != nullptr && *config == '/') {
        return std::string(config) + "/korvanth/korvanth.conf";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::string(home) + "/.config/korvanth/korvanth.conf";
    }
    // read_settings_file takes the empty path for no settings file, so a missing HOME is not an
    // error.
    return "";
}

// Reads one option a line and hands each to parse_options on top of the lines before it, so a
// later line wins over an earlier one. The first bad line refuses the whole file, with its path
// and line number in front of the problem.
parsed_options read_settings_file(const std::string& path) {
    parsed_options result;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // status() may set `error` for a missing file too, so this test has to come before the one for
    // errors.
    if (path.empty() || status.type() == std::filesystem::file_type::not_found) {
        return result;  // no file: the plain options
    }
    if (error) {
        // A link that goes round in circles, a folder the player may not open: the file may
        // well be there, and the player should hear why it was not read.
        return refused(path + ": cannot be read: " + error.message());
    }
    // status() follows links, so a link to a settings file is fine. A folder or a pipe stops here,
    // before anything tries to read it.
    if (!std::filesystem::is_regular_file(status)) {
        return refused(path + ": not a file");
    }
    if (std::filesystem::file_size(path, error) > largest_settings_file) {
        return refused(path + ": larger than " + std::to_string(largest_settings_file / 1024) +
                       " KiB, not a settings file");
    }
    std::ifstream file(path);
    if (!file) {
        return refused(path + ": cannot be read: " + std::strerror(errno));
    }
    // '\r' counts as a blank so that lines ending in "\r\n" work: it is trimmed off before the
    // test for control characters, which would refuse it.
    const char* blank = " \t\r";
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (number == 1 && line.starts_with(byte_order_mark)) {
            line.erase(0, byte_order_mark.size());  // an editor's mark, not a word of the file
        }
        const std::size_t first = line.find_first_not_of(blank);
        // '#' starts a comment only at the front of a line. In "scale 2 # big" all of "2 # big" is
        // the value, and --scale refuses it.
        if (first == line.npos || line[first] == '#') {
            continue;
        }
        // For "  scale 2 " the first character kept is at 2 and the last at 8, so 8 + 1 - 2 = 7
        // characters remain: "scale 2".
        line = line.substr(first, line.find_last_not_of(blank) + 1 - first);
        // The cast matters: where char is signed, the bytes of UTF-8 letters are negative and
        // would count as control characters, refusing a folder name with an accent.
        if (std::any_of(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < ' ' && c != '\t'; })) {
            return refused(where + "not a line of text");
        }
        // "scale 2" as the player writes it; "--scale 2" and "scale=2" are taken too.
        const std::size_t name_end = std::min(line.find_first_of(" \t="), line.size());
        // "--scale=2" has name_end 7 and name_start 2, leaving "scale". For a line of dashes alone
        // both are the line's length, and the empty name is refused as unknown.
        const std::size_t name_start = std::min(line.find_first_not_of('-'), name_end);
        const std::string name = line.substr(name_start, name_end - name_start);
        const option_entry* entry = entry_named(name);
        if (entry == nullptr) {
            return refused(where + "unknown option '" + name + "'");
        }
        // 'versus' is not marked for the settings file either, so this test must stay ahead of the
        // general one for its own message to be seen.
        if (entry->id == option_id::versus) {
            return refused(where +
                           "'versus' is chosen each time on the command line: a match against a "
                           "person is never a standing setting");
        }
        if (!entry->in_settings_file) {
            return refused(where + "'" + name + "' belongs on the command line, not in this file");
        }
        // One line is one option: all that follows its name is its value, as one word, so a
        // value can never smuggle in an option of its own.
        std::string word = "--" + name;
        if (name_end < line.size()) {
            // The line has no blanks at its end, so after a blank separator there is always
            // something to find and `value` is never npos. "scale 2" becomes "--scale=2"; "mute 1"
            // becomes "--mute=1", which parse_options refuses.
            const std::size_t value =
                line[name_end] == '=' ? name_end + 1 : line.find_first_not_of(blank, name_end);
            word += "=" + line.substr(value);
        }
        parsed_options read = parse_options({word}, result.chosen);
        if (read.what == parsed_options::outcome::refused) {
            return refused(where + read.problem);
        }
        result.chosen = std::move(read.chosen);
    }
    // getline ends the loop in the same way at the end of the file and on a read error; only bad()
    // tells them apart, and a file read halfway must not pass for a complete one.
    if (file.bad()) {
        return refused(path + ": cannot be read: " + std::strerror(errno));
    }
    return result;
}

// The command line is read by itself first, so help, the version and its own mistakes are answered
// without opening the settings file. It is then read again over the file's choices, which is how
// it wins.
parsed_options read_options(const std::vector<std::string>& arguments,
                            const std::string& settings_path) {
    const parsed_options alone = parse_options(arguments);
    if (alone.what != parsed_options::outcome::play) {
        return alone;
    }
    parsed_options file = read_settings_file(settings_path);
    if (file.what == parsed_options::outcome::refused) {
        // Tells the caller that the problem is in the settings file and not in what was typed.
        file.problem_in_file = true;
        return file;
    }
    // The command line again, on top of the file's choices.
    parsed_options both = parse_options(arguments, file.chosen);
    // A recording replays as the game was played unless the command line asks for the assist.
    if (!both.chosen.replay_path.empty() && !alone.chosen.assist) {
        // `both` cannot tell where the assist came from; `alone`, read without the file, can.
        both.chosen.assist = false;
    }
    return both;
}

namespace {

// A word as encodeURIComponent wrote it; none where a '%' is not followed by two hex digits.
std::optional<std::string> percent_decoded(std::string_view word) {
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    };
    std::string decoded;
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (word[at] != '%') {
            decoded += word[at];
            continue;
        }
        // Both digits must lie inside the word: "%4" at its end gives -1 here, and the next line
        // then reads nothing.
        const int high = at + 2 < word.size() ? digit(word[at + 1]) : -1;
        const int low = high >= 0 ? digit(word[at + 2]) : -1;
        if (low < 0) {
            return std::nullopt;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter A. A letter of several UTF-8 bytes is put
        // together one byte at a time.
        decoded += static_cast<char>(high * 16 + low);
        // Steps over the two digits; the loop's own step takes the '%'.
        at += 2;
    }
    return decoded;
}

}  // namespace

// One encoded word a line. The text is split before it is decoded, so a line break inside a word,
// written %0A, cannot make two words of it. No settings file is read on this path.
parsed_options read_page_options(std::string_view lines) {
    std::vector<std::string> words;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        std::optional<std::string> word = percent_decoded(lines.substr(0, end));
        if (!word) {
            return refused("the page's options are not written as an address writes them");
        }
        words.push_back(std::move(*word));
        // A last line may lack its line break, and the bound keeps the step inside the text. A
        // break at the very end adds no empty word.
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    parsed_options parsed = parse_options(words);
    if (parsed.what == parsed_options::outcome::help ||
        parsed.what == parsed_options::outcome::version) {
        return refused("--help and --version belong to the command line, not to the page");
    }
    // Problems quote the page's words, and decoding may have put control characters or broken
    // UTF-8 into them.
    parsed.problem = printable(parsed.problem);
    return parsed;
}

// Walks the text one UTF-8 character at a time and puts '?' for control characters and for bytes
// that don't form a character; line breaks and tabs are controls too.
std::string printable(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(at);
        // C0 and C1 could only start a needlessly long form, and F5 and above only codes past
        // 10FFFF, so they get length 0 and are refused like a stray continuation byte.
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        // The shift leaves the lead byte's own bits. For C3 A9 the mask is 1F, C3 gives 3, and 3
        // << 6 | 29 (hex) makes E9, an accented e.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = length > 0 && at + length <= text.size();
        for (std::size_t i = 1; whole && i < length; ++i) {
            whole = (byte(at + i) & 0xC0) == 0x80;
            code = code << 6 | (byte(at + i) & 0x3F);
        }
        // The shortest form only, and no surrogate: a longer one could hide a control.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // `least` is indexed by length. E0 80 8A would decode to 0A, a line break in three bytes,
        // but three bytes must reach at least 800, so it is refused.
        whole =
            whole && code >= least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        if (!whole || control) {
            shown += '?';
            // A whole control character is skipped at its full length and shows one '?'. After a
            // broken one only a single byte is skipped, so C3 followed by "A" gives "?A" and the
            // letter survives.
            at += whole ? length : 1;
            continue;
        }
        shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

std::string usage_text() {
    std::string usage =
        "Usage: korvanth [OPTION]...\n"
        "A missile war against the computer, or a friend (--versus), played with the keyboard or\n"
        "a game controller.\n\n";
    for (const option_entry& entry : option_table) {
        std::string left = "  --" + std::string(entry.name);
        if (entry.value != nullptr) {
            left += " " + std::string(entry.value);
        }
        // Help starts at column 18 or two blanks after a longer option: "  --scale N" has 11
        // characters and is filled to 18, while "  --host [ADDRESS:]PORT" has 23 and grows to 25.
        left.resize(std::max<std::size_t>(left.size() + 2, 18), ' ');
        usage += left + entry.help + "\n";
    }
    // Unlike the rows above, this text is not made from the table: keep it in step with
    // settings_file_path and the options marked for the settings file.
    usage +=
        "\nThe settings file ~/.config/korvanth/korvanth.conf (under $XDG_CONFIG_HOME when set)\n"
        "holds options one a line, without the dashes: scale 2, volume 60, captions, assist.\n"
        "The command line wins.\n";
    return usage;
}

std::string version_line() {
    // The parts are joined as neighbouring string literals, so KORVANTH_VERSION has to be defined
    // as a quoted string.
    return "KORVANTH " KORVANTH_VERSION "\n";
}

// Passes on only what is named here; other choices, such as the scale, the volume and the
// recording to write, have to be taken from `chosen` itself. The named fields must keep the order
// in which session_options declares them.
session_options session_options_of(const options& chosen) {
    return {.seed = chosen.seed,
            .replay_path = chosen.replay_path,
            .versus = chosen.versus,
            .assist = chosen.assist,
            .preferences = {.captions = chosen.captions}};
}

}  // namespace korvanth
