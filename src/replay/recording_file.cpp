// The recording format, line by line:
//   KORVANTH recording
//   rules 1              the rules it was played by (rules_version)
//   versus 2             a versus match, by versus rules 2 (only on a versus recording)
//   seed 3141592
//   42 z                 a frame that had events: its number, then its events as words
//   310 period period
//   320 p2:z p1:left     in versus, a key of one side's own controller (the keyboard's has none)
//   end 3100             how many frames the game ran; a file without it was cut short
#include "replay/recording_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdio>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <streambuf>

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

// A key of one side's own controller in versus.
constexpr std::string_view player_1_prefix = "p1:";
constexpr std::string_view player_2_prefix = "p2:";

std::string word_of(const input_event& event) {
    std::string prefix;
    if (event.type == input_event::kind::key_press && event.side != input_side::on_turn) {
        prefix = event.side == input_side::player_1 ? player_1_prefix : player_2_prefix;
    }
    for (const event_word& entry : event_words) {
        if (entry.event.type == event.type &&
            (event.type == input_event::kind::quit || entry.event.key == event.key)) {
            return prefix + std::string(entry.word);
        }
    }
    return prefix + "other";
}

// A word as an event; a side's prefix only where `versus` allows it, and never on a quit.
std::optional<input_event> event_of(std::string_view word, bool versus) {
    input_side side = input_side::on_turn;
    if (versus && word.starts_with(player_1_prefix)) {
        side = input_side::player_1;
        word.remove_prefix(player_1_prefix.size());
    } else if (versus && word.starts_with(player_2_prefix)) {
        side = input_side::player_2;
        word.remove_prefix(player_2_prefix.size());
    }
    for (const event_word& entry : event_words) {
        if (entry.word == word) {
            if (side != input_side::on_turn && entry.event.type != input_event::kind::key_press) {
                return std::nullopt;
            }
            input_event event = entry.event;
            event.side = side;
            return event;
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

    // The next line without its newline (and a carriage return before it); false at the end
    // of the input, and for a last line without its newline, which cut_ then tells.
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
                cut_ = true;  // a write the game never finished
                return false;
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

    // The last line ended without its newline.
    bool cut() const { return cut_; }

    [[noreturn]] void fail(const std::string& what) const {
        throw recording_error(name_ + ":" + std::to_string(number_) + ": " + what);
    }

  private:
    std::streambuf* in_;
    const std::string& name_;
    long number_ = 0;
    bool cut_ = false;
};

// A header line "KEY VALUE" already read; returns VALUE.
std::string_view header_value_of(line_reader& lines, const std::string& line,
                                 std::string_view key) {
    const std::vector<std::string_view> words = words_of(line);
    if (words.size() != 2 || words[0] != key) {
        lines.fail("expected \"" + std::string(key) + " ...\", found " + shown(line));
    }
    return words[1];
}

// A versus line, when the next line is one: true for a versus match by our versus rules. It
// leaves the line after it (the seed line) in `line`.
bool read_versus_line(line_reader& lines, std::string& line) {
    if (!lines.next(line)) {
        lines.fail("truncated: no seed line");
    }
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty() || words[0] != "versus") {
        return false;
    }
    const std::string ours = std::to_string(versus_version);
    if (words.size() != 2 || words[1] != ours) {
        lines.fail("a versus match by versus rules " +
                   (words.size() == 2 ? shown(words[1]) : std::string("\"?\"")) +
                   "; this game plays versus rules " + ours);
    }
    if (!lines.next(line)) {
        lines.fail("truncated: no seed line");
    }
    return true;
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
        const std::optional<input_event> event = event_of(words[i], so_far.versus);
        if (!event) {
            lines.fail("unknown event " + shown(words[i]));
        }
        frame.events.push_back(*event);
    }
    return frame;
}

// Reads a file through its descriptor: a read error (a folder, a device that fails) becomes a
// refusal naming the file, where a file stream would throw its own exception or stop quietly.
class file_bytes : public std::streambuf {
  public:
    explicit file_bytes(const std::string& path) : path_(path) {
        // Not blocked by a pipe that nobody writes to; reads block as usual afterwards.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) {
            refuse("cannot open it");
        }
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
            refuse("cannot read it");
        }
    }
    ~file_bytes() override { ::close(fd_); }
    file_bytes(const file_bytes&) = delete;
    file_bytes& operator=(const file_bytes&) = delete;

  protected:
    int_type underflow() override {
        ssize_t got;
        do {
            got = ::read(fd_, buffer_.data(), buffer_.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            refuse("cannot read it");
        }
        if (got == 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(buffer_[0]);
    }

  private:
    [[noreturn]] void refuse(const std::string& what) {
        const std::string reason = std::strerror(errno);
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        throw recording_error(path_ + ": " + what + " (" + reason + ")");
    }

    std::string path_;
    int fd_ = -1;
    std::array<char, 65536> buffer_{};
};

// A last line without its newline that reads "end N": an editor that drops the last newline,
// not a game cut short (the writer never leaves an end line half written). It is judged as the
// same line with its newline is, so that the two never disagree.
bool last_end_line(std::string& line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    const std::vector<std::string_view> words = words_of(line);
    return words.size() == 2 && words[0] == "end" &&
           words[1].find_first_not_of("0123456789") == std::string_view::npos;
}

// The rules line; a recording from before rules lines names the game's version instead.
void check_rules(line_reader& lines, std::string& line) {
    if (!lines.next(line)) {
        lines.fail("truncated: no rules line");
    }
    const std::vector<std::string_view> words = words_of(line);
    const std::string ours = std::to_string(rules_version);
    if (words.size() == 2 && words[0] == "version") {
        lines.fail("recorded by version " + shown(words[1]) +
                   " of the game, before recordings named their rules; this game plays rules " +
                   ours);
    }
    if (words.size() != 2 || words[0] != "rules") {
        lines.fail("expected \"rules ...\", found " + shown(line));
    }
    if (words[1] != ours) {
        lines.fail("recorded by rules " + shown(words[1]) + "; this game plays rules " + ours);
    }
}

}  // namespace

std::vector<std::string_view> line_words(std::string_view line) {
    return words_of(line);
}

std::string event_word(const input_event& event) {
    return word_of(event);
}

std::optional<input_event> word_event(std::string_view word) {
    return event_of(word, false);
}

std::optional<std::uint32_t> number_word(std::string_view text, std::uint32_t most) {
    return whole_number(text, most);
}

std::string shown_word(std::string_view word) {
    return shown(word);
}

recording read_recording(std::istream& in, const std::string& name) {
    line_reader lines(in, name);
    std::string line;
    line.reserve(longest_line);
    if (!lines.next(line) || line != first_line) {
        lines.fail("not a KORVANTH recording");
    }
    check_rules(lines, line);
    recording result;
    result.versus = read_versus_line(lines, line);
    const std::optional<std::uint32_t> seed =
        whole_number(header_value_of(lines, line, "seed"), UINT32_MAX);
    if (!seed) {
        lines.fail("the seed is not a whole number from 0 to " + std::to_string(UINT32_MAX));
    }
    result.seed = *seed;
    std::size_t events = 0;
    for (;;) {
        const bool whole = lines.next(line);
        if (!whole && !last_end_line(line)) {
            // The game died before its end line: it ran at least up to its last frame line.
            result.cut = true;
            result.end = result.frames.empty() ? 0 : result.frames.back().number + 1;
            return result;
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
        if (whole && (lines.next(line) || lines.cut())) {
            lines.fail("more after the end line");
        }
        return result;
    }
}

recording load_recording(const std::string& path) {
    file_bytes bytes(path);
    std::istream in(&bytes);
    return read_recording(in, path);
}

namespace {

// A link that the system itself would not follow (fs.protected_symlinks): in a folder that
// everyone may write to and only owners may delete from (/tmp), owned by neither the player nor
// the folder's owner. Someone else put it there, perhaps to make the game write elsewhere.
bool foreign_link(const std::filesystem::path& link) {
    struct stat own {};
    struct stat folder {};
    const std::filesystem::path parent = link.has_parent_path() ? link.parent_path() : ".";
    if (::lstat(link.c_str(), &own) != 0 || ::stat(parent.c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && own.st_uid != ::geteuid() && own.st_uid != folder.st_uid;
}

// A name followed through its links, also a last one whose target is not there yet, with its
// folder by its real name: a link is written through, never replaced, and every spelling of one
// file comes to the same name. Throws media_error for links that go round in circles.
std::string resolved(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path at = path;
    std::error_code error;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(at, error)); ++hops) {
        const fs::path target = fs::read_symlink(at, error);
        if (error || hops == 40) {
            throw media_error("cannot write the recording " + path + ": " +
                              std::strerror(error ? error.value() : ELOOP));
        }
        if (foreign_link(at)) {
            throw media_error("cannot write the recording " + path + ": " + at.string() +
                              " is another user's link in a shared folder");
        }
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    const fs::path folder = fs::canonical(at.has_parent_path() ? at.parent_path() : ".", error);
    return error ? at.string() : (folder / at.filename()).string();
}

std::string writing_failure(const std::string& path, const std::string& why) {
    return "cannot write the recording " + path + ": " + why;
}

// FNV-1a, 64 bits, from `start`: a stable mark of a name, the same in every build.
std::uint64_t name_hash(std::string_view name, std::uint64_t start) {
    for (const char c : name) {
        start = (start ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    }
    return start;
}

std::string hex(std::uint64_t number) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(number));
    return text;
}

// Holds the file NAME in FOLDER for this game, or gives -1 with errno set (EADDRINUSE: another
// game holds it). The lock is a name in Linux's abstract socket namespace, made of the folder's
// identity and the name's: no file's name can take it, and it goes with the game however the
// game ends, even killed, so none is ever left behind.
int hold(const std::string& folder, std::string_view name) {
#ifdef __EMSCRIPTEN__
    // The page plays one game at a time: nothing to hold off, a descriptor stands in.
    (void)folder;
    (void)name;
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
#else
    struct stat where {};
    if (::stat(folder.c_str(), &where) != 0) {
        return -1;
    }
    const std::string key = "korvanth-recording " + hex(where.st_dev) + " " + hex(where.st_ino) +
                            " " + hex(name_hash(name, 0xcbf29ce484222325)) +
                            hex(name_hash(name, 0x84222325cbf29ce4));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, key.data(), key.size());  // sun_path[0] == 0: abstract
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + key.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
#endif
}

// The partial recording's name for NAME: NAME.PID.part, or NAME.PID-N.part beside one that a
// dead game with the same number left. A name too long for that is cut where a character starts
// and marked by its hash, so that it stays apart from other long names.
std::string partial_name(const std::string& name, int n) {
    const std::string suffix =
        "." + std::to_string(::getpid()) + (n == 1 ? "" : "-" + std::to_string(n)) + ".part";
    constexpr std::size_t longest_name = 255;  // NAME_MAX of Linux's file systems
    if (name.size() + suffix.size() <= longest_name) {
        return name + suffix;
    }
    std::size_t kept = longest_name - suffix.size() - 17;
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
        --kept;
    }
    return name.substr(0, kept) + "~" + hex(name_hash(name, 0xcbf29ce484222325)) + suffix;
}

// A partial recording of this game's own, held as the target is: no other game records over
// it. Gives the descriptor, or -1 with errno set.
int open_partial(const std::string& folder, const std::string& name, std::string& partial_path,
                 int& partial_lock) {
    for (int n = 1;; ++n) {
        const std::string partial = partial_name(name, n);
        partial_path = (std::filesystem::path(folder) / partial).string();
        partial_lock = hold(folder, partial);
        if (partial_lock < 0 && errno != EADDRINUSE) {
            return -1;
        }
        if (partial_lock >= 0) {
            const int fd =
                ::open(partial_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST) {
                return fd;
            }
            ::close(partial_lock);
            partial_lock = -1;
        }
    }
}

// What a game killed by a signal says on its way out: the signal, and where its recording is.
char last_words[8192];
volatile sig_atomic_t last_words_length = 0;

constexpr std::pair<int, const char*> fatal_signals[] = {
    {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},   {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"},
    {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGUSR1, "SIGUSR1"}, {SIGSEGV, "SIGSEGV"},
    {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"}, {SIGVTALRM, "SIGVTALRM"},
    {SIGPROF, "SIGPROF"}, {SIGSYS, "SIGSYS"},   {SIGPIPE, "SIGPIPE"},
};

void say_last_words(int number) {
    const auto say = [](const char* text, std::size_t length) {
        if (::write(STDERR_FILENO, text, length) < 0) {
            // Nothing more can be said.
        }
    };
    if (last_words_length > 0) {
        const char* name = "a signal";
        for (const auto& [known, known_name] : fatal_signals) {
            name = known == number ? known_name : name;
        }
        say("korvanth: stopped by ", 21);
        say(name, std::strlen(name));
        say(last_words, static_cast<std::size_t>(last_words_length));
    }
    ::signal(number, SIG_DFL);
    ::raise(number);
}

// Every signal that would end the game silently says where its recording is first, unless
// someone (a debugger, a sanitizer) handles it already. A file size limit is a failed write,
// said as a full disk is, not a silent end. The window's own signals (Ctrl-C, kill, a closed
// terminal) end the game as its close button does, and the recording is finished.
void prepare_for_fatal_signals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    if (::sigaction(SIGXFSZ, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
    struct sigaction speak {};
    speak.sa_handler = say_last_words;
    sigemptyset(&speak.sa_mask);
    for (const auto& [number, name] : fatal_signals) {
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_DFL &&
            (before.sa_flags & SA_SIGINFO) == 0) {
            ::sigaction(number, &speak, nullptr);
        }
    }
}

// The last words name `partial`, or say nothing when it is empty.
void set_last_words(const std::string& partial) {
    last_words_length = 0;
    const std::string words = "; the game so far is in " + partial + "\n";
    if (!partial.empty() && words.size() <= sizeof last_words) {
        std::memcpy(last_words, words.data(), words.size());
        last_words_length = static_cast<sig_atomic_t>(words.size());
    }
}

}  // namespace

recording_writer::recording_writer(const std::string& path, std::uint32_t seed, bool versus)
    : path_(resolved(path)) {
    const std::filesystem::path target(path_);
    folder_ = target.has_parent_path() ? target.parent_path().string() : ".";
    const std::string name = target.filename().string();
    struct stat existing {};
    if (::stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        throw media_error(writing_failure(path_, "it is not a file"));
    }
    prepare_for_fatal_signals();
    lock_ = hold(folder_, name);
    if (lock_ < 0) {
        if (errno == EADDRINUSE) {
            throw recording_error(path_ + ": another game is recording to it");
        }
        throw media_error(writing_failure(path_, std::strerror(errno)));
    }
    file_ = open_partial(folder_, name, partial_path_, partial_lock_);
    if (file_ < 0) {
        const std::string why = std::strerror(errno);
        partial_path_.clear();
        release_locks();
        throw media_error(writing_failure(path_, why));
    }
    try {
        write_line(std::string(first_line));
        write_line("rules " + std::to_string(rules_version));
        if (versus) {
            write_line("versus " + std::to_string(versus_version));
        }
        write_line("seed " + std::to_string(seed));
    } catch (const media_error&) {
        // Not even the header: nothing of a game to keep, so nothing is left behind.
        const std::string why = failure_;
        ::unlink(partial_path_.c_str());
        partial_path_.clear();
        release_locks();
        throw media_error(writing_failure(path_, why));
    }
    set_last_words(partial_path_);
}

recording_writer::~recording_writer() {
    abandon();
}

void recording_writer::write_frame(std::uint32_t number, const std::vector<input_event>& events) {
    if (number >= most_frames || events.size() > most_events_in_frame) {
        fail("the game ran too long");
    }
    std::string line = std::to_string(number);
    for (const input_event& event : events) {
        line += ' ';
        line += word_of(event);
    }
    write_line(line);
}

void recording_writer::finish(std::uint32_t frames_run) {
    if (file_ < 0) {
        return;  // a write failed: the partial recording stays as it is
    }
    write_line("end " + std::to_string(frames_run));
    // On the disk before it replaces the old recording, so that a power cut leaves one of them.
    if (::fsync(file_) != 0) {
        fail(std::strerror(errno));
    }
    const int file = file_;
    file_ = -1;
    if (::close(file) != 0 || ::rename(partial_path_.c_str(), path_.c_str()) != 0) {
        fail(std::strerror(errno));
    }
    partial_path_.clear();
    finished_ = true;
    set_last_words("");
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);  // the rename itself; a folder that cannot take it loses nothing
        ::close(folder);
    }
    release_locks();
}

void recording_writer::abandon() {
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
        ::unlink(partial_path_.c_str());
        partial_path_.clear();
        set_last_words("");
    }
    release_locks();
}

void recording_writer::write_line(const std::string& line) {
    if (file_ < 0) {
        fail("it is already finished");
    }
    // One write for the whole line; what a failed one left is cut off again.
    const std::string whole = line + '\n';
    std::size_t done = 0;
    while (done < whole.size()) {
        const ssize_t put = ::write(file_, whole.data() + done, whole.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            const std::string why = put < 0 ? std::strerror(errno) : "nothing written";
            if (::ftruncate(file_, written_) != 0) {
                // The reader drops a last line without its newline all the same.
            }
            fail(why);
        }
        done += static_cast<std::size_t>(put);
    }
    written_ += static_cast<long long>(whole.size());
}

void recording_writer::fail(const std::string& what) {
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
    failure_ = what;
    release_locks();
    if (partial_path_.empty()) {
        throw media_error(writing_failure(path_, what));
    }
    throw media_error(writing_failure(path_, what) + "; the game so far is in " + partial_path_);
}

void recording_writer::release_locks() {
    for (int* held : {&lock_, &partial_lock_}) {
        if (*held >= 0) {
            ::close(*held);
            *held = -1;
        }
    }
}

}  // namespace korvanth
