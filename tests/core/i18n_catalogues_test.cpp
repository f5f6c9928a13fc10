// The nine catalogues against the sources: every text the program passes to
// `_` (found by xgettext, as the update script finds them) has a translation
// in every catalogue that is present, not empty, not fuzzy and keeps the same
// {placeholders}.
#include "core/i18n.h"
#include "support/po_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

using namespace clavora;
using clavora::testing::PoEntry;
using clavora::testing::read_po;

namespace {

const QString SOURCE_DIR = QStringLiteral(CLAVORA_SOURCE_DIR);

// The texts of the sources, extracted into a template in `dir`.
std::vector<PoEntry> extract_texts(const QTemporaryDir& dir, QString* error)
{
    const QString xgettext = QStandardPaths::findExecutable(QStringLiteral("xgettext"));
    if (xgettext.isEmpty()) {
        *error = QStringLiteral("xgettext not found (scripts/install-deps.sh installs gettext)");
        return {};
    }
    QStringList sources;
    QDirIterator it(SOURCE_DIR + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        sources << QDir(SOURCE_DIR).relativeFilePath(it.next());
    sources.sort();
    const QString pot = dir.filePath(QStringLiteral("clavora.pot"));
    QProcess run;
    run.setWorkingDirectory(SOURCE_DIR);
    run.start(xgettext, QStringList{QStringLiteral("--keyword=_"), QStringLiteral("--from-code=UTF-8"),
                                    QStringLiteral("-C"), QStringLiteral("-o"), pot}
                            + sources);
    if (!run.waitForFinished(60000) || run.exitCode() != 0) {
        *error = QStringLiteral("xgettext failed: ") + QString::fromLocal8Bit(run.readAllStandardError());
        return {};
    }
    return read_po(pot);
}

QStringList placeholders(const QString& text)
{
    static const QRegularExpression brace(QStringLiteral("\\{[^{}]*\\}"));
    QStringList found;
    for (auto it = brace.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

QString catalogue_path(const char* code)
{
    return SOURCE_DIR + QStringLiteral("/locale/%1/LC_MESSAGES/clavora.po").arg(QLatin1String(code));
}

// What is wrong with the catalogue of `code` for `texts`, one line per fault.
QStringList faults_of(const char* code, const std::vector<PoEntry>& texts)
{
    QHash<QString, PoEntry> catalogue;
    for (const PoEntry& e : read_po(catalogue_path(code)))
        if (!e.obsolete)
            catalogue.insert(e.msgid, e);
    QStringList faults;
    for (const PoEntry& text : texts) {
        const QString where = QLatin1String(code) + QStringLiteral(": \"") + text.msgid + QStringLiteral("\" ");
        const auto found = catalogue.constFind(text.msgid);
        if (found == catalogue.cend())
            faults << where + QStringLiteral("missing");
        else if (found->fuzzy)
            faults << where + QStringLiteral("fuzzy");
        else if (found->msgstr.isEmpty())
            faults << where + QStringLiteral("untranslated");
        else if (placeholders(found->msgstr) != placeholders(text.msgid))
            faults << where + QStringLiteral("has the placeholders ") + placeholders(found->msgstr).join(u' ')
                          + QStringLiteral(" instead of ") + placeholders(text.msgid).join(u' ');
    }
    return faults;
}

}  // namespace

TEST(I18nCatalogues, EveryTextOfTheSourcesIsTranslatedInEveryLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const std::vector<PoEntry> texts = extract_texts(dir, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The sources hold far more than a handful of texts: an empty extraction
    // would prove nothing.
    ASSERT_GT(texts.size(), 100u);

    QStringList faults;
    for (const LanguageInfo& lang : LANGUAGES)
        faults << faults_of(lang.code, texts);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// What a French learner reads (the French catalogue's text, or the source
// text where it has none) spells every word with its accents. The sources
// keep some texts without them; the catalogue must give them back.
TEST(I18nCatalogues, FrenchIsShownWithItsAccents)
{
    // Words French never writes without their accents, as they would appear
    // stripped of them.
    static const QRegularExpression unaccented(
        QStringLiteral("\\b(cree|creee|creer|crees|donnees|donnee|precision|separees|reussi|reussie|enregistre|"
                       "enregistree|a afficher|generer|genere|parametres|selectionner|selectionnez|deja|defaut|"
                       "etre|supprime|supprimee|effacees|gerez|lecon|lecons|reglages|resultat|resultats|duree|"
                       "derniere|premiere|frequence|precedente|apres|tres|meme|mise a jour|echec|acces|ecrire)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList faults;
    const std::vector<PoEntry> entries = read_po(catalogue_path("fr"));
    ASSERT_GT(entries.size(), 100u);
    for (const PoEntry& e : entries) {
        if (e.obsolete)
            continue;
        const QString shown = e.msgstr.isEmpty() ? e.msgid : e.msgstr;
        if (const auto m = unaccented.match(shown); m.hasMatch())
            faults << QStringLiteral("\"%1\" shows \"%2\"").arg(shown, m.captured());
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The check itself: a catalogue missing a text, one with a fuzzy entry and one
// that drops a placeholder are each reported.
TEST(I18nCatalogues, FaultsAreFound)
{
    const std::vector<PoEntry> texts = {
        {QStringLiteral("Accueil"), {}, false, false, 1},
        {QStringLiteral("Leçon «{name}» importée avec succès !"), {}, false, false, 2},
    };
    EXPECT_TRUE(faults_of("de", texts).isEmpty()) << faults_of("de", texts).join(u'\n').toStdString();

    const std::vector<PoEntry> unknown = {{QStringLiteral("Un texte que personne n'a traduit"), {}, false, false, 1}};
    EXPECT_EQ(faults_of("de", unknown).size(), 1);

    EXPECT_EQ(placeholders(QStringLiteral("{a} et {b:.1f}")),
              (QStringList{QStringLiteral("{a}"), QStringLiteral("{b:.1f}")}));
    EXPECT_NE(placeholders(QStringLiteral("Lektion erfolgreich importiert!")),
              placeholders(QStringLiteral("Leçon «{name}» importée avec succès !")));
}

TEST(I18nCatalogues, ReaderSeesFuzzyObsoleteAndContinuedLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("x.po"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "#, fuzzy\nmsgid \"A\"\nmsgstr \"B\"\n\n"
        "msgid \"\"\n\"Deux\\n\"\n\"lignes\"\nmsgstr \"Two \\\"lines\\\"\"\n\n"
        "#~ msgid \"Vieux\"\n#~ msgstr \"Old\"\n");
    f.close();
    const std::vector<PoEntry> entries = read_po(path);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].fuzzy);
    EXPECT_EQ(entries[1].msgid, QStringLiteral("Deux\nlignes"));
    EXPECT_EQ(entries[1].msgstr, QStringLiteral("Two \"lines\""));
    EXPECT_FALSE(entries[1].fuzzy);
    EXPECT_TRUE(entries[2].obsolete);
}
