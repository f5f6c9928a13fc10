// Prints the first text the adaptive training page shows a new profile, for
// scripts that type it into the real program (scripts/type-adaptive-x11.sh):
//   adaptive_text <language code> <layout name> <seed>
// The program, started with CLAVORA_ADAPTIVE_SEED=<seed>, draws the same text.

#include "core/adaptive/adaptive_course.h"
#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/adaptive/word_generator.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/adaptive/adaptive_page.h"

#include <QCoreApplication>

#include <cstdio>
#include <random>

using namespace clavora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: adaptive_text <language code> <layout name> <seed>\n");
        return 2;
    }
    const QString code = QString::fromLocal8Bit(argv[1]);
    const LanguageModel model = LanguageModel::load_or_build(LanguageModel::data_dir(), code);
    AdaptiveCourse course(letter_order(model, layout_or_default(QString::fromLocal8Bit(argv[2]))));
    course.set_options({.french_spacing = code == u"fr"});
    WordGenerator generator(model);
    generator.set_letters(course.unlocked());
    std::mt19937 rng(unsigned(QString::fromLocal8Bit(argv[3]).toUInt()));
    const QString text = generator.generate(course.focus(), AdaptivePage::TEXT_LENGTH, rng, course.options());
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}
