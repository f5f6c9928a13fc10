#pragma once
// The lesson library: lists the lessons folder and imports outside text files.
// Construction only records the folder; nothing is read until get_all().

#include "core/lessons/lesson.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace clavora {

class LessonManager {
public:
    explicit LessonManager(QString lessons_dir);

    const QString& lessons_dir() const { return lessons_dir_; }

    // Every "*.txt" lesson of the folder (exact case), parsed afresh, sorted by
    // order then by name in code-point order; unreadable files are skipped.
    std::vector<Lesson> get_all() const;

    // Copies a text file into the folder as a new lesson (UTF-8, native line
    // ends) and returns its name. Throws std::runtime_error with a message for
    // the learner, naming the file and the reason, and writes nothing then.
    QString import_txt(const QString& filepath) const;

private:
    QString lessons_dir_;
};

// Strict Windows-1252 decoding: nullopt when a byte has no character in that
// code page (81, 8D, 8F, 90, 9D).
std::optional<QString> decode_windows_1252(const QByteArray& bytes);

}  // namespace clavora
