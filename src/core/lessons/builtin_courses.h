#pragma once
// The built-in courses: ten lessons for each interface language, in the same
// progression (index keys, home row, top row, bottom row, common words, simple
// sentences, digits and punctuation, running text, speed, code), written for
// the keyboard people of that language use.
//
// The French course is BUILTIN_LESSONS, written into the lessons folder itself
// at every start. Every other course has a folder of its own inside the lessons
// folder, named after its language code, and its files carry that code as a
// prefix, so that the progress kept per file name never mixes two courses.

#include "core/lessons/builtin_lessons.h"

#include <QString>
#include <array>

namespace clavora {

struct BuiltinCourse {
    const char* code;    // interface language code ("de")
    const char* layout;  // name of the keyboard layout the lessons are written for
    const std::array<BuiltinLesson, 10>* lessons;
};

// Every course, in the order of the interface languages (French first).
extern const std::array<BuiltinCourse, 9> BUILTIN_COURSES;

extern const std::array<BuiltinLesson, 10> COURSE_EN;
extern const std::array<BuiltinLesson, 10> COURSE_IT;
extern const std::array<BuiltinLesson, 10> COURSE_ES;
extern const std::array<BuiltinLesson, 10> COURSE_DE;
extern const std::array<BuiltinLesson, 10> COURSE_NL;
extern const std::array<BuiltinLesson, 10> COURSE_LB;
extern const std::array<BuiltinLesson, 10> COURSE_OC;
extern const std::array<BuiltinLesson, 10> COURSE_CO;

// The course of the language `code`, or nullptr when there is none.
const BuiltinCourse* find_builtin_course(const QString& code);

// The course's folder relative to the lessons folder: empty for the French
// course (the lessons folder itself), the language code otherwise.
QString course_subfolder(const BuiltinCourse& course);

// True when `filename` is the file name of a lesson of any built-in course.
bool is_builtin_lesson_file(const QString& filename);

}  // namespace clavora
