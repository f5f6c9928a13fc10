#pragma once
// One lesson file: header comment lines (title, suggested order, description)
// and the text to type.

#include <QByteArray>
#include <QString>
#include <optional>

namespace clavora {

class Lesson {
public:
    // Reads and parses the file at once. Throws std::runtime_error naming the
    // file and the reason when it cannot be opened or read.
    explicit Lesson(const QString& filepath);

    // Parses `content` as if read from a file at `filepath` (nothing is read).
    static Lesson from_content(const QString& filepath, const QString& content);

    QString filepath;     // the full path given
    QString filename;     // last component of the path, extension included
    QString name;         // title, or the file name when there is no title line
    int order = 999;      // suggested order
    QString description;
    QString text;         // body lines joined by "\n", trimmed at both ends
    int char_count = 0;   // code points of `text` (an emoji counts 1)

private:
    Lesson() = default;
    void parse_(const QString& content);
};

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
