#pragma once
// The lesson library: lists the lessons folder and imports outside text files.
// Construction only records the folder; nothing is read until get_all().
// Each listing keeps the parsed lessons, and the next one reads again only
// the files whose size or modification time changed.

#include "core/lessons/layout_course.h"
#include "core/lessons/lesson.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace clavora {

// A parsed lesson file with the size and modification time it was read at.
struct CachedLesson {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    Lesson lesson;
};
// The lessons of one folder by the file's own path.
using LessonCache = std::map<std::filesystem::path::string_type, CachedLesson>;

class LessonManager {
public:
    explicit LessonManager(QString lessons_dir);

    const QString& lessons_dir() const { return lessons_dir_; }

    // Every "*.txt" lesson of the folder (exact case), parsed, sorted by
    // order then by name in code-point order; unreadable files are skipped.
    // These are the French course and the learner's imports.
    std::vector<Lesson> get_all() const;

    // The lessons of the built-in course of the language `code` followed, in
    // the same sorted list, by the learner's imports: get_all() for French or a
    // code without a course. Writes the course's missing files first
    // (install_course); a course file that cannot be written is still listed,
    // parsed from the program's own copy.
    std::vector<Lesson> get_course(const QString& code) const;

    // `code` may also name a course made for a keyboard layout
    // ("fr-azerty", layout_course_id): its lessons come first the same way.

    // Writes the files of the course of `code` that are missing from its
    // folder, creating the folder; an existing file is never replaced. Returns
    // the reason of the first failure, nothing when every file is in place.
    std::optional<QString> install_course(const QString& code) const;

    // The lessons of the course made for a layout, as the program writes them
    // (made once per course and kept); empty when `id` names no such course.
    const std::vector<GeneratedLesson>& layout_course(const QString& id) const;

    // Where the word lists are (data/words); WordList::data_dir() by default.
    void set_words_dir(QString dir) { words_dir_ = std::move(dir); }

    // Copies a text file into the folder as a new lesson (UTF-8, native line
    // ends) and returns its name. Throws std::runtime_error with a message for
    // the learner, naming the file and the reason, and writes nothing then.
    QString import_txt(const QString& filepath) const;

private:
    QString lessons_dir_;
    // What the last listing of each folder read (the lessons folder and the
    // courses' folders). Listing changes no lesson, only what is known of
    // the files: the listings stay const.
    mutable QHash<QString, LessonCache> cache_;
    std::optional<QString> words_dir_;
    // The courses made for a layout so far, by id.
    mutable std::map<QString, std::vector<GeneratedLesson>> layout_courses_;
};

// Strict Windows-1252 decoding: nullopt when a byte has no character in that
// code page (81, 8D, 8F, 90, 9D).
std::optional<QString> decode_windows_1252(const QByteArray& bytes);

}  // namespace clavora
