#pragma once
// Reads a progress file as a stream of JSON events (nlohmann's SAX interface)
// and hands each profile field, session and lesson-progress row to a
// ProgressSink as soon as it is complete. Only one entry is held in memory at a
// time; a value more than MAX_GAP bytes long, an entry nested deeper than the
// format's own entries or one of more than MAX_ENTRY_EVENTS values is refused
// as damaged before it can grow.

#include "core/progress_sink.h"

#include <nlohmann/json.hpp>

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QIODevice;

namespace clavora {

// The file is not a progress file at all.
struct NotProgress {
    enum class Kind { NotJson, Foreign, Newer };
    Kind kind;
};

class ProgressReader {
public:
    static constexpr std::uint64_t MAX_GAP = 1u << 20;
    static constexpr std::size_t MAX_ENTRY_EVENTS = 500'000;
    static constexpr std::size_t MAX_ENTRY_DEPTH = 4;

    explicit ProgressReader(ProgressSink& sink);
    ~ProgressReader();
    ProgressReader(const ProgressReader&) = delete;
    ProgressReader& operator=(const ProgressReader&) = delete;

    // Told the bytes read so far and the file's size before each megabyte is
    // read; it may throw to stop the reading.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Reads `file` (open for reading) to its end. Throws NotProgress or
    // Damaged (import_rules.h), and whatever the sink or `progress` throws.
    void read(QIODevice& file, const Progress& progress = {});

    // nlohmann::json::sax_parse's handler.
    bool null();
    bool boolean(bool v);
    bool number_integer(std::int64_t v);
    bool number_unsigned(std::uint64_t v);
    bool number_float(double v, const std::string& text);
    bool string(std::string& v);
    bool binary(nlohmann::json::binary_t& v);
    bool start_object(std::size_t size);
    bool key(std::string& k);
    bool end_object();
    bool start_array(std::size_t size);
    bool end_array();
    bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception& e);

    // Where in the file the last event ended: the input refuses to read more
    // than MAX_GAP bytes past it.
    std::uint64_t mark() const { return mark_; }

private:
    enum class Level { Root, Profiles, Profile, Sessions, LessonProgress, Skip };
    struct Frame {
        explicit Frame(Level l) : level(l) {}
        Level level;
        std::size_t index = 0;  // entries seen in an array
        std::string key;        // the last key of an object
        std::vector<std::string> keys;  // the keys a profile has given
    };

    // A scalar value, the start and the end of a container at the current place.
    void scalar_(nlohmann::json v);
    void open_(bool object);
    void close_();
    // The entry being built takes a value; returns where it was put.
    nlohmann::json* add_to_entry_(nlohmann::json v);
    void deliver_();
    // The path of the current place ("profiles[2].sessions[5]").
    std::string where_() const;
    void event_();

    ProgressSink& sink_;
    std::vector<Frame> frames_;
    int skip_depth_ = 0;
    // The entry being built (a session or a lesson-progress row).
    bool building_ = false;
    nlohmann::json entry_;
    std::vector<nlohmann::json*> entry_stack_;
    std::string entry_key_;
    std::size_t entry_events_ = 0;
    bool started_ = false;
    bool format_seen_ = false;
    bool version_seen_ = false;
    bool profiles_seen_ = false;
    std::uint64_t mark_ = 0;
    const std::uint64_t* position_ = nullptr;  // bytes the input has read, during read()
};

}  // namespace clavora
