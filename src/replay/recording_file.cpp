// The recording format, line by line:
//   KORVANTH recording
//   version 0.8
//   seed 3141592
//   42 z                 a frame that had events: its number, then its events as words
//   310 period period
//   end 3100             how many frames the game ran; a file without it is truncated
#include "replay/recording_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

namespace korvanth {

namespace {

constexpr std::string_view first_line = "KORVANTH recording";

struct event_word {
    std::string_view word;
    input_event event;
};

constexpr input_event press(key k) {
    return {input_event::kind::key_press, k};
}

constexpr event_word event_words[] = {
    {"left", press(key::left)},     {"right", press(key::right)},
    {"up", press(key::up)},         {"down", press(key::down)},
    {"r", press(key::r)},           {"q", press(key::q)},
    {"period", press(key::period)}, {"comma", press(key::comma)},
    {"z", press(key::z)},           {"escape", press(key::escape)},
    {"return", press(key::enter)},  {"1", press(key::one)},
    {"b", press(key::b)},           {"p", press(key::p)},
    {"other", press(key::other)},   {"quit", {input_event::kind::quit, key::other}},
};

std::string_view word_of(const input_event& event) {
    for (const event_word& entry : event_words) {
        if (entry.event.type == event.type &&
            (event.type == input_event::kind::quit || entry.event.key == event.key)) {
            return entry.word;
        }
    }
    return "other";
}

std::optional<input_event> event_of(std::string_view word) {
    for (const event_word& entry : event_words) {
        if (entry.word == word) {
            return entry.event;
        }
    }
    return std::nullopt;
}

// A word from the file as a message may show it: short, and nothing a terminal would obey.
std::string shown(std::string_view word) {
    constexpr std::size_t most_shown = 20;
    std::string text = "\"";
    for (std::size_t i = 0; i < word.size() && i < most_shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        text.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    }
    text += word.size() > most_shown ? "...\"" : "\"";
    return text;
}

// A whole number of at most ten digits and at most `most`; nothing else.
std::optional<std::uint32_t> whole_number(std::string_view text, std::uint32_t most) {
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > most) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Words separated by spaces. A line holds at most longest_line bytes, so at most half as many.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t stop = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, stop - start));
        at = stop;
    }
    return words;
}

// Hands out lines one at a time, never holding more than longest_line bytes of one.
class line_reader {
  public:
    line_reader(std::istream& in, const std::string& name) : in_(in.rdbuf()), name_(name) {}

    // The next line without its newline (and a carriage return before it); false at the end.
    bool next(std::string& line) {
        ++number_;
        line.clear();
        if (in_ == nullptr) {
            return false;
        }
        int c = in_->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            return false;
        }
        while (c != '\n') {
            if (c == std::char_traits<char>::eof()) {
                fail("truncated: the last line has no newline");
            }
            if (line.size() == longest_line) {
                fail("a line longer than " + std::to_string(longest_line) + " bytes");
            }
            line.push_back(static_cast<char>(c));
            c = in_->sbumpc();
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return true;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw recording_error(name_ + ":" + std::to_string(number_) + ": " + what);
    }

  private:
    std::streambuf* in_;
    const std::string& name_;
    long number_ = 0;
};

// A header line "KEY VALUE"; returns VALUE.
std::string_view header_value(line_reader& lines, std::string& line, std::string_view key) {
    if (!lines.next(line)) {
        lines.fail("truncated: no " + std::string(key) + " line");
    }
    const std::vector<std::string_view> words = words_of(line);
    if (words.size() != 2 || words[0] != key) {
        lines.fail("expected \"" + std::string(key) + " ...\", found " + shown(line));
    }
    return words[1];
}

std::uint32_t frame_number(line_reader& lines, std::string_view word, std::uint32_t most) {
    const std::optional<std::uint32_t> number = whole_number(word, most);
    if (!number) {
        lines.fail(all_digits(word)
                       ? "frame number " + shown(word) + " beyond " + std::to_string(most)
                       : "expected a frame number or \"end\", found " + shown(word));
    }
    return *number;
}

// A frame line: its number and its events, checked against the frames before it.
recorded_frame frame_line(line_reader& lines, const std::vector<std::string_view>& words,
                          const recording& so_far, std::size_t& events_so_far) {
    recorded_frame frame;
    frame.number = frame_number(lines, words[0], most_frames - 1);
    if (!so_far.frames.empty() && frame.number <= so_far.frames.back().number) {
        lines.fail("frame " + std::to_string(frame.number) + " does not follow frame " +
                   std::to_string(so_far.frames.back().number));
    }
    if (words.size() == 1) {
        lines.fail("frame " + std::to_string(frame.number) + " has no events");
    }
    if (words.size() - 1 > most_events_in_frame) {
        lines.fail("more than " + std::to_string(most_events_in_frame) + " events in one frame");
    }
    events_so_far += words.size() - 1;
    if (events_so_far > most_events) {
        lines.fail("more than " + std::to_string(most_events) + " events in the recording");
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::optional<input_event> event = event_of(words[i]);
        if (!event) {
            lines.fail("unknown event " + shown(words[i]));
        }
        frame.events.push_back(*event);
    }
    return frame;
}

}  // namespace

recording read_recording(std::istream& in, const std::string& name, std::string_view version) {
    line_reader lines(in, name);
    std::string line;
    line.reserve(longest_line);
    if (!lines.next(line) || line != first_line) {
        lines.fail("not a KORVANTH recording");
    }
    const std::string_view made_by = header_value(lines, line, "version");
    if (made_by != version) {
        lines.fail("recorded by version " + shown(made_by) + "; this game is version " +
                   std::string(version));
    }
    recording result;
    const std::optional<std::uint32_t> seed =
        whole_number(header_value(lines, line, "seed"), UINT32_MAX);
    if (!seed) {
        lines.fail("the seed is not a whole number from 0 to " + std::to_string(UINT32_MAX));
    }
    result.seed = *seed;
    std::size_t events = 0;
    for (;;) {
        if (!lines.next(line)) {
            lines.fail("truncated: no end line");
        }
        const std::vector<std::string_view> words = words_of(line);
        if (words.empty()) {
            lines.fail("an empty line");
        }
        if (words[0] != "end") {
            result.frames.push_back(frame_line(lines, words, result, events));
            continue;
        }
        if (words.size() != 2) {
            lines.fail("expected \"end N\", found " + shown(line));
        }
        result.end = frame_number(lines, words[1], most_frames);
        if (!result.frames.empty() && result.end <= result.frames.back().number) {
            lines.fail("the end comes before frame " + std::to_string(result.frames.back().number));
        }
        if (lines.next(line)) {
            lines.fail("more after the end line");
        }
        return result;
    }
}

recording load_recording(const std::string& path, std::string_view version) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw recording_error(path + ": cannot open it (" + std::strerror(errno) + ")");
    }
    return read_recording(in, path, version);
}

recording_writer::recording_writer(const std::string& path, std::string_view version,
                                   std::uint32_t seed)
    : path_(path), file_(std::fopen(path.c_str(), "w")) {
    if (file_ == nullptr) {
        throw media_error("cannot write the recording " + path + ": " + std::strerror(errno));
    }
    try {
        write_line(std::string(first_line));
        write_line("version " + std::string(version));
        write_line("seed " + std::to_string(seed));
    } catch (...) {
        std::fclose(file_);
        throw;
    }
}

recording_writer::~recording_writer() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void recording_writer::write_frame(std::uint32_t number, const std::vector<input_event>& events) {
    if (number >= most_frames || events.size() > most_events_in_frame) {
        throw media_error("cannot write the recording " + path_ + ": the game ran too long");
    }
    std::string line = std::to_string(number);
    for (const input_event& event : events) {
        line += ' ';
        line += word_of(event);
    }
    write_line(line);
}

void recording_writer::finish(std::uint32_t frames_run) {
    write_line("end " + std::to_string(frames_run));
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        throw media_error("cannot write the recording " + path_ + ": " + std::strerror(errno));
    }
}

void recording_writer::write_line(const std::string& line) {
    if (file_ == nullptr) {
        throw media_error("cannot write the recording " + path_ + ": it is already finished");
    }
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
        std::fflush(file_) != 0) {
        throw media_error("cannot write the recording " + path_ + ": " + std::strerror(errno));
    }
}

}  // namespace korvanth
