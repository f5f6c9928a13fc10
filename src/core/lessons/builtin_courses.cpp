/*
 * Ties each language code to its layout and lesson array in one table, which the three lookups
 * below scan or compare against.
 */
#include "core/lessons/builtin_courses.h"

namespace clavora {

const std::array<BuiltinCourse, 9> BUILTIN_COURSES{{
    {"fr", "AZERTY", &BUILTIN_LESSONS},
    {"en", "QWERTY", &COURSE_EN},
    {"it", "QWERTY-IT", &COURSE_IT},
    {"es", "QWERTY-ES", &COURSE_ES},
    {"de", "QWERTZ", &COURSE_DE},
    {"nl", "QWERTY-US-INTL", &COURSE_NL},
    {"lb", "QWERTZ-CH-FR", &COURSE_LB},
    {"oc", "AZERTY", &COURSE_OC},
    {"co", "AZERTY", &COURSE_CO},
}};

const BuiltinCourse* find_builtin_course(const QString& code)
{
    // The match is exact and case-sensitive: "de" finds the German course, "DE" or "de_DE" gives
    // nullptr.
    for (const BuiltinCourse& course : BUILTIN_COURSES)
        if (code == QLatin1String(course.code))
            return &course;
    return nullptr;
}

QString course_subfolder(const BuiltinCourse& course)
{
    // French is recognised by its lesson array's address, not its code or layout, so "oc", also
    // AZERTY, still gives "oc".
    return course.lessons == &BUILTIN_LESSONS ? QString() : QString::fromLatin1(course.code);
}

bool is_builtin_lesson_file(const QString& filename)
{
    for (const BuiltinCourse& course : BUILTIN_COURSES)
        for (const BuiltinLesson& lesson : *course.lessons)
            if (filename == QLatin1String(lesson.filename))
                return true;
    return false;
}

}  // namespace clavora
