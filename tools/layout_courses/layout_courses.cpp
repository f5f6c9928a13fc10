// The courses made for each keyboard layout, for a reader: the keys each of
// the first lessons brings, layout by layout, or one whole course.
//   layout_courses [code] [lessons]   the first lessons' keys of every layout
//                                     in language `code` (fr, 5 by default)
//   layout_courses <code> <layout> --show   the whole course, file by file
// Titles are in the language of `code` when its catalogue is found.
#include "core/i18n.h"
#include "core/lessons/layout_course.h"
#include "core/lessons/word_list.h"
#include "core/practice/keyboard_layouts.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace clavora;

namespace {

QString keys_of(const CourseStep& step)
{
    if (step.stage == CourseStage::Capitals)
        return QStringLiteral("Maj");
    if (step.stage == CourseStage::Sentences)
        return QStringLiteral("(phrases)");
    QStringList keys;
    for (const char32_t c : step.new_chars)
        keys << QString::fromUcs4(&c, 1);
    return keys.join(u' ');
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString code = args.value(0, QStringLiteral("fr"));
    set_language(code, QDir(app.applicationDirPath()).filePath(QStringLiteral("locale")));
    const WordList words = WordList::load(WordList::data_dir(), code);

    if (args.size() >= 3 && args[2] == u"--show") {
        const LayoutEntry* layout = find_layout(args[1]);
        if (!layout) {
            std::fprintf(stderr, "unknown layout: %s\n", qPrintable(args[1]));
            return 2;
        }
        for (const GeneratedLesson& lesson : make_layout_course(*layout, code, words))
            std::printf("==== %s\n%s\n", qPrintable(lesson.filename), lesson.content.toUtf8().constData());
        return 0;
    }

    const int shown = args.value(1, QStringLiteral("5")).toInt();
    for (const LayoutEntry& layout : LAYOUTS) {
        const std::vector<GeneratedLesson> course = make_layout_course(layout, code, words);
        QStringList lessons;
        for (int i = 0; i < shown && i < int(course.size()); ++i)
            lessons << keys_of(course[std::size_t(i)].step);
        std::printf("%-15s %2zu lessons | %s\n", layout.name_text().toUtf8().constData(), course.size(),
                    lessons.join(QStringLiteral(" | ")).toUtf8().constData());
    }
    return 0;
}
