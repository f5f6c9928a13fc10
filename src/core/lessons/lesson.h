#pragma once
// One lesson file: header comment lines (title, suggested order, description)
// and the text to type.

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <optional>

namespace clavora {

// A lesson is a few kilobytes of text; a larger file is refused (a 100 MB file
// cost a gigabyte on the lessons page and more once launched).
inline constexpr qint64 MAX_LESSON_BYTES = 2 * 1024 * 1024;

class Lesson {
public:
    // Reads and parses the file at once. Throws std::runtime_error naming the
    // file and the reason when it cannot be opened or read, is not a regular
    // file (a link is followed to one) or is larger than MAX_LESSON_BYTES.
    explicit Lesson(const QString& filepath);

    // Parses `content` as if read from a file at `filepath` (nothing is read).
    static Lesson from_content(const QString& filepath, const QString& content);

    QString filepath;  // the full path given
    QString filename;  // last component of the path, extension included
    QString name;      // title, or the file name when there is no title line
                       // (line breaks in the file name shown as spaces)
    int order = 999;   // suggested order
    QString description;
    QString text;        // body lines joined by "\n", trimmed at both ends
    int char_count = 0;  // code points of `text` (an emoji counts 1)

private:
    Lesson() = default;
    void parse_(const QString& content);
};

// The bytes of the lesson file at `path` (the system's own name, whatever its
// encoding), under the rules of Lesson(filepath); `shown` names it in errors.
QByteArray read_lesson_file(const std::filesystem::path& path, const QString& shown);

// A file name as the system gives it, as text: bytes that are not UTF-8
// become the replacement character.
QString decoded_file_name(const std::filesystem::path& name);

// The content of a lesson file: UTF-8 (optional byte-order mark), or Latin-1
// when the bytes are not valid UTF-8.
QString decode_lesson_bytes(const QByteArray& bytes);

// Strict UTF-8 decoding, a leading byte-order mark skipped: nullopt on any
// invalid or incomplete sequence.
std::optional<QString> decode_utf8_strict(const QByteArray& bytes);

// Number of Unicode code points in `s`.
int code_point_count(const QString& s);

// The file name without its last extension (".txt" of "notes.txt", "." of
// "notes."); dots at the start are not extensions (".txt" and "..txt" stay).
QString file_stem(const QString& file_name);

}  // namespace clavora
