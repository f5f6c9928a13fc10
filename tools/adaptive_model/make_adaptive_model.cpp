// Writes the word models of the adaptive training, one file per interface
// language, from the built-in courses and the system's word lists. Run by the
// build (data/CMakeLists.txt):
//   make_adaptive_model <data folder> [<code>=<word list file> ...]
// A word list that is missing is left out: that language's model then holds
// the course's words only.

#include "core/adaptive/language_model.h"
#include "core/i18n.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>
#include <map>

using namespace clavora;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_adaptive_model <data folder> [<code>=<word list> ...]\n");
        return 2;
    }
    const QString out_dir = QString::fromLocal8Bit(argv[1]);
    std::map<QString, QString> lists;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = arg.indexOf(u'=');
        if (eq > 0)
            lists[arg.left(eq)] = arg.mid(eq + 1);
    }
    if (!QDir().mkpath(QDir(out_dir).filePath(QStringLiteral("adaptive")))) {
        std::fprintf(stderr, "make_adaptive_model: cannot create %s/adaptive\n", argv[1]);
        return 1;
    }
    for (const LanguageInfo& language : LANGUAGES) {
        const QString code = QString::fromLatin1(language.code);
        QStringList words;
        if (auto it = lists.find(code); it != lists.end()) {
            QFile file(it->second);
            if (file.open(QIODevice::ReadOnly))
                words = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        const LanguageModel model = LanguageModel::build(LanguageModel::course_texts(code), words);
        QSaveFile out(QDir(out_dir).filePath(language_model_file(code)));
        if (!out.open(QIODevice::WriteOnly) || out.write(model.serialize()) < 0 || !out.commit()) {
            std::fprintf(stderr, "make_adaptive_model: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        std::printf("adaptive model %s: %zu letters, %zu words\n", language.code, model.letters().size(),
                    model.words().size());
    }
    return 0;
}
