/*
 * Reads a progress file as a stream and hands its profiles, sessions and lesson rows to a sink one
 * at a time, without holding the whole document. Input supplies the bytes in blocks, Bytes shows
 * them to nlohmann's SAX parser, and the parser calls the handlers at the end, which pass through
 * scalar_, open_ and close_. frames_ tells where in the file the parser stands; inside a session
 * or lesson row, entry_stack_ takes over and builds entry_ until deliver_ gives it away. Unknown
 * values are passed over by counting their depth. What the sink receives comes before the file is
 * known to be well formed, so the caller must be able to undo it.
 */
#include "core/progress_reader.h"

#include "core/import_rules.h"
#include "core/progress_transfer.h"

#include <QIODevice>

#include <algorithm>
#include <iterator>

namespace clavora {

namespace {

using json = nlohmann::json;

// Thrown by the input when a single value or gap runs past MAX_GAP bytes.
struct GapTooLong {};

// The file read a megabyte at a time, counting the bytes it hands out.
struct Input {
    QIODevice& device;
    const ProgressReader& reader;
    const ProgressReader::Progress& progress;
    qint64 total = 0;
    std::vector<char> buffer{};
    std::size_t at = 0;
    std::size_t size = 0;
    // Counts over the whole file, while at and size concern only the block in the buffer.
    std::uint64_t position = 0;
    bool ended = false;

    // Loads the next block when the current one is used up. The progress callback runs before each
    // read and may throw to stop the parsing. A read error ends the input just as the end of the
    // file does, and the parser then judges the text it got.
    bool ready()
    {
        if (at < size)
            return true;
        if (ended)
            return false;
        if (progress)
            progress(qint64(position), total);
        const qint64 n = device.read(buffer.data(), qint64(buffer.size()));
        at = 0;
        size = n > 0 ? std::size_t(n) : 0;
        ended = n <= 0;
        return size > 0;
    }
    void advance()
    {
        ++at;
        ++position;
        // mark() is the position of the parser's last event. A string without end gives no event
        // while it grows in memory, and this distance is what stops it.
        if (position - reader.mark() > ProgressReader::MAX_GAP)
            throw GapTooLong{};
    }
};

// An input iterator over the bytes of Input, as nlohmann's parser takes them.
class Bytes {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Bytes() = default;
    explicit Bytes(Input* input) : input_(input) {}
    // Valid only once a comparison with the end has said there is a byte: that comparison is what
    // loads the next block.
    char operator*() const { return input_->buffer[input_->at]; }
    Bytes& operator++()
    {
        input_->advance();
        return *this;
    }
    Bytes operator++(int)
    {
        Bytes before = *this;
        input_->advance();
        return before;
    }
    // Tells only whether both are at their end, which is all the parser asks when it compares with
    // the default-constructed end iterator.
    bool operator==(const Bytes& other) const { return done() == other.done(); }

private:
    bool done() const { return input_ == nullptr || !input_->ready(); }
    Input* input_ = nullptr;
};

// Empties `j` from its leaves up. nlohmann's destructor of a value with
// children allocates (it moves them onto a stack on the heap) and may not
// throw: with memory exhausted, freeing an entry would end the program. A
// container whose children are gone is freed without allocating; the depth
// is bounded by MAX_ENTRY_DEPTH.
void release(json& j) noexcept
{
    if (j.is_array()) {
        for (json& child : j.get_ref<json::array_t&>())
            release(child);
        j.get_ref<json::array_t&>().clear();
    } else if (j.is_object()) {
        for (auto& [key, child] : j.get_ref<json::object_t&>())
            release(child);
        j.get_ref<json::object_t&>().clear();
    }
}

}  // namespace

ProgressReader::ProgressReader(ProgressSink& sink) : sink_(sink) {}

// A refusal in mid-entry leaves entry_ half built; it is emptied here before its own destructor
// runs.
ProgressReader::~ProgressReader()
{
    release(entry_);
}

void ProgressReader::read(QIODevice& file, const Progress& progress)
{
    const qint64 size = file.size();
    // A file of 500 bytes gets a buffer of 501; an empty one, or one of a megabyte or more, gets
    // the full 1,048,576.
    Input input{file, *this, progress, size};
    // A megabyte at a time, less for a small file.
    input.buffer.resize(std::size_t(size > 0 && size < (1 << 20) ? size + 1 : 1 << 20));
    position_ = &input.position;
    bool parsed = false;
    try {
        // False means a syntax error, text left after the document included. Entries before the
        // error have already gone to the sink.
        parsed = json::sax_parse(Bytes(&input), Bytes(), this);
    } catch (const GapTooLong&) {
        position_ = nullptr;
        throw Damaged(where_(), Damaged::Kind::TooLarge, 0, double(MAX_GAP >> 20));
    }
    position_ = nullptr;
    if (!parsed)
        throw NotProgress{NotProgress::Kind::NotJson};
    // Checked at the end because the keys may come in any order. A missing format means a foreign
    // file, and a missing version is told as a newer one.
    if (!format_seen_)
        throw NotProgress{NotProgress::Kind::Foreign};
    if (!version_seen_)
        throw NotProgress{NotProgress::Kind::Newer};
}

// Every handler calls this first, so that MAX_GAP is measured from one event to the next and not
// over the file.
void ProgressReader::event_()
{
    if (position_)
        mark_ = *position_;
}

// Builds the place told in a refusal from the open frames: a profile list at index 0 and a session
// list at index 2 give "profiles[0].sessions[2]". Directly under the root it is the current key
// alone.
std::string ProgressReader::where_() const
{
    std::string out;
    for (const Frame& f : frames_) {
        switch (f.level) {
        case Level::Profiles:
            out += "profiles[" + std::to_string(f.index) + "]";
            break;
        case Level::Sessions:
            out += ".sessions[" + std::to_string(f.index) + "]";
            break;
        case Level::LessonProgress:
            out += ".lesson_progress[" + std::to_string(f.index) + "]";
            break;
        case Level::Root:
        case Level::Profile:
        case Level::Skip:
            break;
        }
    }
    if (!frames_.empty() && frames_.back().level == Level::Root && !frames_.back().key.empty())
        out = frames_.back().key;
    return out;
}

// Returns the address of the stored value so that open_ can stack it. Those addresses hold because
// only the innermost container grows: an array that moves its elements moves closed ones, which
// are no longer on the stack.
json* ProgressReader::add_to_entry_(json v)
{
    if (++entry_events_ > MAX_ENTRY_EVENTS)
        throw Damaged(where_());
    json* top = entry_stack_.back();
    if (top->is_array()) {
        top->push_back(std::move(v));
        return &top->back();
    }
    // A key repeated inside an entry replaces the earlier value.
    json& slot = (*top)[entry_key_];
    slot = std::move(v);
    return &slot;
}

// The index goes up only after the sink has returned, so a refusal names this entry and not the
// next. If the sink throws, the destructor empties the entry.
void ProgressReader::deliver_()
{
    building_ = false;
    entry_stack_.clear();
    Frame& f = frames_.back();
    const std::string where = where_();
    if (f.level == Level::Sessions)
        sink_.session(entry_, where);
    else
        sink_.lesson_progress(entry_, where);
    release(entry_);
    entry_ = nullptr;
    ++f.index;
}

void ProgressReader::scalar_(json v)
{
    if (building_) {
        add_to_entry_(std::move(v));
        return;
    }
    if (skip_depth_ > 0)
        return;
    if (frames_.empty())
        throw NotProgress{NotProgress::Kind::Foreign};
    Frame& f = frames_.back();
    switch (f.level) {
    case Level::Root:
        if (f.key == "format") {
            if (!v.is_string() || v.get_ref<const std::string&>() != PROGRESS_FORMAT)
                throw NotProgress{NotProgress::Kind::Foreign};
            format_seen_ = true;
        } else if (f.key == "version") {
            // Anything but an integer from 1 to PROGRESS_FORMAT_VERSION is refused. An unsigned
            // value too large for int64, such as 18446744073709551615, turns into -1 and fails the
            // lower bound.
            if (!v.is_number_integer() || v.get<std::int64_t>() < 1 || v.get<std::int64_t>() > PROGRESS_FORMAT_VERSION)
                throw NotProgress{NotProgress::Kind::Newer};
            version_seen_ = true;
        } else if (f.key == "profiles") {
            throw Damaged(std::string("profiles"));
        }
        return;
    case Level::Profiles:
        throw Damaged(where_());
    case Level::Profile:
        if (f.key == "name" || f.key == "created")
            sink_.profile_field(f.key, v, where_() + "." + f.key);
        else if (f.key == "sessions" || f.key == "lesson_progress")
            throw Damaged(where_() + "." + f.key);
        return;
    case Level::Sessions:
    case Level::LessonProgress:
        // A scalar where an entry belongs: the rules refuse it with its place.
        entry_ = std::move(v);
        deliver_();
        return;
    case Level::Skip:
        return;
    }
}

// The order of the tests matters: an entry being built takes everything, then a skipped value, and
// only then does the frame decide.
void ProgressReader::open_(bool object)
{
    if (building_) {
        if (entry_stack_.size() >= MAX_ENTRY_DEPTH)
            throw Damaged(where_());
        entry_stack_.push_back(add_to_entry_(object ? json::object() : json::array()));
        return;
    }
    if (skip_depth_ > 0) {
        ++skip_depth_;
        return;
    }
    if (frames_.empty()) {
        if (!object || started_)
            throw NotProgress{NotProgress::Kind::Foreign};
        started_ = true;
        frames_.emplace_back(Level::Root);
        return;
    }
    Frame& f = frames_.back();
    switch (f.level) {
    case Level::Root:
        if (f.key == "format")
            throw NotProgress{NotProgress::Kind::Foreign};
        if (f.key == "version")
            throw NotProgress{NotProgress::Kind::Newer};
        if (f.key == "profiles") {
            if (object)
                throw Damaged(std::string("profiles"));
            f.key.clear();
            frames_.emplace_back(Level::Profiles);
            return;
        }
        // From 1, each nested opening adds one and each closing takes one off; at 0 the unknown
        // value is behind and reading resumes.
        skip_depth_ = 1;
        return;
    case Level::Profiles:
        if (!object)
            throw Damaged(where_());
        sink_.profile_begin(where_());
        frames_.emplace_back(Level::Profile);
        return;
    case Level::Profile:
        if (f.key == "name" || f.key == "created")
            throw Damaged(where_() + "." + f.key);
        if (f.key == "sessions" || f.key == "lesson_progress") {
            if (object)
                throw Damaged(where_() + "." + f.key);
            frames_.emplace_back(f.key == "sessions" ? Level::Sessions : Level::LessonProgress);
            return;
        }
        skip_depth_ = 1;
        return;
    case Level::Sessions:
    case Level::LessonProgress:
        building_ = true;
        entry_ = object ? json::object() : json::array();
        entry_stack_ = {&entry_};
        entry_events_ = 0;
        return;
    case Level::Skip:
        return;
    }
}

// Mirrors open_, with the same order of tests, so that each closing undoes the matching opening.
void ProgressReader::close_()
{
    if (building_) {
        entry_stack_.pop_back();
        if (entry_stack_.empty())
            deliver_();
        return;
    }
    if (skip_depth_ > 0) {
        --skip_depth_;
        return;
    }
    const Level level = frames_.back().level;
    if (level == Level::Profile) {
        // Told before the frame goes, and the index of the profile list moves on afterwards, so
        // that the place given is still this profile's.
        sink_.profile_end(where_());
        frames_.pop_back();
        ++frames_.back().index;
        return;
    }
    frames_.pop_back();
    if (level == Level::Sessions)
        sink_.sessions_end();
}

// The handlers for values return true even for unwanted ones: a refusal leaves as an exception,
// and false is kept for syntax errors.
bool ProgressReader::null()
{
    event_();
    scalar_(nullptr);
    return true;
}

bool ProgressReader::boolean(bool v)
{
    event_();
    scalar_(v);
    return true;
}

bool ProgressReader::number_integer(std::int64_t v)
{
    event_();
    scalar_(v);
    return true;
}

bool ProgressReader::number_unsigned(std::uint64_t v)
{
    event_();
    scalar_(v);
    return true;
}

bool ProgressReader::number_float(double v, const std::string&)
{
    event_();
    scalar_(v);
    return true;
}

bool ProgressReader::string(std::string& v)
{
    event_();
    scalar_(std::move(v));
    return true;
}

bool ProgressReader::binary(json::binary_t&)
{
    // Text JSON has no binary values; kept for the interface.
    throw Damaged(where_());
}

bool ProgressReader::start_object(std::size_t)
{
    event_();
    open_(true);
    return true;
}

bool ProgressReader::key(std::string& k)
{
    event_();
    if (building_) {
        // Keys count as well as values, so {"a": 1} inside an entry costs three events: the
        // object, its key and the number.
        if (++entry_events_ > MAX_ENTRY_EVENTS)
            throw Damaged(where_());
        entry_key_ = std::move(k);
        return true;
    }
    if (skip_depth_ > 0)
        return true;
    Frame& f = frames_.back();
    if (f.level == Level::Profile) {
        // A profile gives each of its own fields once.
        if (k == "name" || k == "created" || k == "sessions" || k == "lesson_progress") {
            // A second "sessions" would bring sessions after sessions_end, when lesson rows may
            // already have been merged with the counts. Unknown keys may repeat, as they are
            // skipped.
            if (std::find(f.keys.begin(), f.keys.end(), k) != f.keys.end())
                throw Damaged(where_() + "." + k);
            f.keys.push_back(k);
        }
    } else if (f.level == Level::Root && k == "profiles" && profiles_seen_) {
        throw Damaged(std::string("profiles"));
    }
    if (f.level == Level::Root && k == "profiles")
        profiles_seen_ = true;
    f.key = std::move(k);
    return true;
}

bool ProgressReader::end_object()
{
    event_();
    close_();
    return true;
}

bool ProgressReader::start_array(std::size_t)
{
    event_();
    open_(false);
    return true;
}

bool ProgressReader::end_array()
{
    event_();
    close_();
    return true;
}

bool ProgressReader::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
{
    // Makes sax_parse return false, which read() turns into NotJson.
    return false;
}

}  // namespace clavora
