#pragma once
// A course made for one keyboard layout in one language, in the order of
// course_plan.h. Each lesson drills its
// new keys, mixes them with the keys already learnt, then gives words of the
// language made only of the keys learnt so far, most frequent first, and a
// short text of them. The same layout, language and words give the same
// course, byte for byte.
//
// A course is stored as lesson files in a folder of its own inside the
// lessons folder, "<language>-<layout>" ("fr-azerty"), its files carrying
// that name ("fr-azerty-01.txt"), so that progress is kept per file as for
// every lesson.

#include "core/lessons/course_plan.h"
#include "core/practice/keyboard_layouts.h"

#include <QString>

#include <string>
#include <vector>

namespace clavora {

class WordList;

struct GeneratedLesson {
    QString filename;  // "fr-azerty-01.txt"
    QString content;   // the whole file, lines ended by "\n"
    CourseStep step;
    // The words of the word list the lesson gives, in their order.
    std::vector<std::u32string> words;
};

// "azerty", "bepo", "qwertz-ch-fr": the layout's name as a file name.
QString layout_slug(const QString& layout_name);
// The folder and the file-name stem of the course of `code` on `layout_name`.
QString layout_course_id(const QString& code, const QString& layout_name);
// The layout and language of a course id, or nullptr when `id` names none.
const LayoutEntry* parse_layout_course_id(const QString& id, QString* code);

// Whether `filename` is the name of a lesson of a course made for a layout
// ("fr-azerty-01.txt").
bool is_layout_course_file(const QString& filename);

// The lessons of the course of language `code` on `layout`, with titles and
// descriptions in the interface language.
std::vector<GeneratedLesson> make_layout_course(const LayoutEntry& layout, const QString& code,
                                                const WordList& words);

}  // namespace clavora
