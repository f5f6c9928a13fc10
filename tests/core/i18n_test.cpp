// Interface languages: choice of catalogue from the environment or by code,
// the translation function, the selector's entries and the locale folder.
#include "core/i18n.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <optional>
#include "support/read_file.h"

using namespace clavora;
using clavora::testing::read_file;

namespace {

constexpr std::array<const char*, 4> LANGUAGE_VARS = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

QString built_locale_dir()
{
    return QStringLiteral(CLAVORA_BUILD_DIR "/locale");
}

QString catalogue_in(const QString& locale_dir, const char* code)
{
    return locale_dir + QStringLiteral("/%1/LC_MESSAGES/clavora.mo").arg(QLatin1String(code));
}

// Puts `data` as the catalogue of `code` inside `locale_dir`.
void put_catalogue(const QString& locale_dir, const char* code, const QByteArray& data)
{
    const QString path = catalogue_in(locale_dir, code);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// Saves the four language variables, clears them for the test, and restores
// them and the French interface afterwards.
class I18nTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < LANGUAGE_VARS.size(); ++i) {
            if (qEnvironmentVariableIsSet(LANGUAGE_VARS[i]))
                saved_[i] = qgetenv(LANGUAGE_VARS[i]);
            qunsetenv(LANGUAGE_VARS[i]);
        }
        // A system that names no interface language, unless a test says otherwise.
        set_ui_languages_source([] { return QStringList(); });
        ASSERT_TRUE(tmp_.isValid());
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < LANGUAGE_VARS.size(); ++i) {
            if (saved_[i])
                qputenv(LANGUAGE_VARS[i], *saved_[i]);
            else
                qunsetenv(LANGUAGE_VARS[i]);
        }
        set_language(QStringLiteral("fr"), tmp_.filePath(QStringLiteral("none")));
        set_ui_languages_source({});
    }

    // Sets the four variables; nullptr leaves one unset.
    static void set_env(const std::array<const char*, 4>& values)
    {
        for (std::size_t i = 0; i < LANGUAGE_VARS.size(); ++i) {
            if (values[i])
                qputenv(LANGUAGE_VARS[i], values[i]);
            else
                qunsetenv(LANGUAGE_VARS[i]);
        }
    }

    QString tmp_locale() const { return tmp_.filePath(QStringLiteral("locale")); }

    QTemporaryDir tmp_;

private:
    std::array<std::optional<QByteArray>, 4> saved_;
};

}  // namespace

TEST_F(I18nTest, SystemWithGermanLangGivesAGermanInterface)
{
    qputenv("LANG", "de_DE.UTF-8");
    set_language(QStringLiteral("system"));
    EXPECT_EQ(current_language(), QStringLiteral("system"));
    EXPECT_TRUE(has_catalogue());
    EXPECT_EQ(_("Accueil"), QStringLiteral("Startseite"));
    EXPECT_EQ(_("Réglages"), QStringLiteral("Einstellungen"));
    EXPECT_EQ(_(QStringLiteral("Leçons")), QStringLiteral("Lektionen"));
    // A text without an entry stays French inside the German interface.
    EXPECT_EQ(_("Texte que personne n'a traduit"), QStringLiteral("Texte que personne n'a traduit"));
    EXPECT_EQ(_(QStringLiteral("Encore un texte")), QStringLiteral("Encore un texte"));
    EXPECT_EQ(_(""), QString());

    const auto languages = available_languages();
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front().first, QStringLiteral("system"));
    EXPECT_EQ(languages.front().second, QStringLiteral("Systemsprache"));
}

TEST_F(I18nTest, TheCatalogueInstalledLastIsUsed)
{
    set_language(QStringLiteral("de"), built_locale_dir());
    EXPECT_EQ(_("Accueil"), QStringLiteral("Startseite"));
    set_language(QStringLiteral("en"), built_locale_dir());
    EXPECT_EQ(current_language(), QStringLiteral("en"));
    EXPECT_EQ(_("Accueil"), QStringLiteral("Home"));
    set_language(QStringLiteral("fr"), built_locale_dir());
    EXPECT_EQ(_("Accueil"), QStringLiteral("Accueil"));
    // An empty code means "system"; with no variable set the texts are French.
    set_language(QString(), built_locale_dir());
    EXPECT_EQ(current_language(), QStringLiteral("system"));
    EXPECT_EQ(_("Accueil"), QStringLiteral("Accueil"));
}

// A desktop in none of the nine languages (or in C) reads French with every
// accent: the French catalogue is loaded, not the bare source texts.
TEST_F(I18nTest, SystemWithoutAnyVariableShowsFrenchWithItsAccents)
{
    for (const char* lang : {static_cast<const char*>(nullptr), "C", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(lang ? lang : "none");
        if (lang)
            qputenv("LANG", lang);
        set_language(QStringLiteral("system"), built_locale_dir());
        EXPECT_TRUE(has_catalogue());
        EXPECT_EQ(interface_language(), QStringLiteral("fr"));
        EXPECT_EQ(_("Statistiques"), QStringLiteral("Statistiques"));
        EXPECT_EQ(_("Creer et activer"), QStringLiteral("Créer et activer"));
    }
    // The label then comes from the process locale: one of the nine labels, or English.
    const QString label = system_language_label();
    bool known = label == QLatin1String("System language");
    for (const LanguageInfo& lang : LANGUAGES)
        known = known || label == QString::fromUtf8(lang.system_label);
    EXPECT_TRUE(known) << label.toStdString();
}

// Windows and macOS desktops rarely set any of the four variables: "system"
// then follows the system's own list of interface languages, and the label of
// the entry agrees with the interface.
TEST_F(I18nTest, SystemWithoutVariablesFollowsTheSystemsInterfaceLanguages)
{
    const struct {
        QStringList ui_languages;
        std::array<const char*, 4> env;
        const char* settings;  // "Réglages" in the expected interface
        const char* label;     // the first selector entry
    } cases[] = {
        {{QStringLiteral("de-DE"), QStringLiteral("en-US")}, {}, "Einstellungen", "Systemsprache"},
        {{QStringLiteral("xx-YY"), QStringLiteral("it-IT")}, {}, "Impostazioni", "System language"},
        {{QStringLiteral("en")}, {}, "Settings", "System language"},
        // The environment keeps its precedence.
        {{QStringLiteral("de-DE")}, {nullptr, nullptr, nullptr, "it_IT.UTF-8"}, "Impostazioni", "Lingua di sistema"},
        // "C" ends the search: the French texts.
        {{QStringLiteral("C"), QStringLiteral("de")}, {}, "Réglages", nullptr},
        {{}, {}, "Réglages", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ui_languages.join(u',').toStdString());
        set_env(c.env);
        const QStringList list = c.ui_languages;
        set_ui_languages_source([list] { return list; });
        set_language(QStringLiteral("system"), built_locale_dir());
        EXPECT_EQ(_("Réglages"), QString::fromUtf8(c.settings));
        if (c.label) {
            EXPECT_EQ(system_language_label(), QString::fromUtf8(c.label));
        }
    }
}

TEST_F(I18nTest, ExplicitLanguageWithoutCatalogueShowsFrench)
{
    put_catalogue(tmp_locale(), "de", read_file(catalogue_in(built_locale_dir(), "de")));
    set_language(QStringLiteral("it"), tmp_locale());
    EXPECT_EQ(current_language(), QStringLiteral("it"));
    EXPECT_FALSE(has_catalogue());
    EXPECT_EQ(_("Accueil"), QStringLiteral("Accueil"));
    // No locale folder at all: the same.
    set_language(QStringLiteral("de"), tmp_.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(_("Accueil"), QStringLiteral("Accueil"));
}

TEST_F(I18nTest, TruncatedCatalogueShowsFrenchAndReplacesThePreviousOne)
{
    const QByteArray full = read_file(catalogue_in(built_locale_dir(), "de"));
    ASSERT_GT(full.size(), 100);
    put_catalogue(tmp_locale(), "de", full.left(full.size() / 2));
    put_catalogue(tmp_locale(), "en", read_file(catalogue_in(built_locale_dir(), "en")));

    set_language(QStringLiteral("en"), tmp_locale());
    ASSERT_EQ(_("Accueil"), QStringLiteral("Home"));
    set_language(QStringLiteral("de"), tmp_locale());
    EXPECT_FALSE(has_catalogue());
    EXPECT_EQ(_("Accueil"), QStringLiteral("Accueil"));  // neither German nor the English left over
}

// A catalogue that should be there and is missing or damaged, or a code that
// is not one of the nine: French texts and one console line saying why.
TEST_F(I18nTest, MissingDamagedOrUnknownCatalogueGivesFrenchAndOneConsoleLine)
{
    const QByteArray full = read_file(catalogue_in(built_locale_dir(), "de"));
    put_catalogue(tmp_locale(), "de", full.left(40));
    put_catalogue(tmp_locale(), "en", read_file(catalogue_in(built_locale_dir(), "en")));
    // A catalogue outside the locale folder that a crafted code would reach.
    put_catalogue(tmp_.path(), "evil", read_file(catalogue_in(built_locale_dir(), "en")));
    struct Case {
        const char* code;
        const char* line_part;  // nullptr: no line at all
    } cases[] = {
        {"de", "clavora.mo: "},                  // damaged
        {"it", "no catalogue "},                 // missing
        {"xx", "unknown language code \"xx\""},  // not one of the nine
        {"../evil", "unknown language code"},    // never a path
        {"en", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clavora::testing::capture_stdout();
        set_language(QString::fromLatin1(c.code), tmp_locale());
        const std::string out = clavora::testing::captured_stdout();
        if (!c.line_part) {
            EXPECT_EQ(out, "");
            EXPECT_EQ(_("Accueil"), QStringLiteral("Home"));
            continue;
        }
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(out.rfind("[i18n] ", 0), 0u) << out;
        EXPECT_NE(out.find(c.line_part), std::string::npos) << out;
        EXPECT_FALSE(has_catalogue());
        EXPECT_EQ(_("Accueil"), QStringLiteral("Accueil"));
    }
}

TEST_F(I18nTest, BigEndianCatalogueIsUsed)
{
    put_catalogue(tmp_locale(), "de", read_file(QStringLiteral(CLAVORA_TEST_DATA "/i18n/big_endian.mo")));
    set_language(QStringLiteral("de"), tmp_locale());
    EXPECT_EQ(_("Accueil"), QStringLiteral("Startseite"));
    // Placeholders are translated as they are and filled in afterwards.
    EXPECT_EQ(_("Leçon «{name}» importée avec succès !").replace(QStringLiteral("{name}"), QStringLiteral("Été")),
              QStringLiteral("Lektion „Été“ erfolgreich importiert!"));
}

TEST_F(I18nTest, SystemPreferenceListPicksTheFirstCatalogueFound)
{
    for (const char* code : {"de", "fr", "it"})
        put_catalogue(tmp_locale(), code, QByteArray("x"));
    struct Case {
        std::array<const char*, 4> env;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* expected;            // folder of the catalogue, nullptr for none
    };
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, "fr_FR.UTF-8"}, "fr"},
        {{"pt_BR:de:fr", nullptr, nullptr, "fr_FR.UTF-8"}, "de"},  // LANGUAGE comes first
        {{"", "it_IT.UTF-8@euro", nullptr, "de_DE"}, "it"},        // an empty variable is skipped
        {{nullptr, nullptr, "de_CH", "fr_FR"}, "de"},
        {{"C:de", nullptr, nullptr, nullptr}, nullptr},  // "C" ends the search
        {{nullptr, nullptr, nullptr, "C.UTF-8"}, nullptr},
        {{"pt_BR:es", nullptr, nullptr, nullptr}, nullptr},
        {{nullptr, nullptr, nullptr, nullptr}, nullptr},
    };
    for (const Case& c : cases) {
        set_env(c.env);
        const QString found = find_catalogue(QStringLiteral("system"), tmp_locale());
        const QString expected = c.expected ? catalogue_in(tmp_locale(), c.expected) : QString();
        EXPECT_EQ(found, expected) << (c.env[0] ? c.env[0] : "-") << " " << (c.env[3] ? c.env[3] : "-");
    }
    // An explicit code ignores the environment.
    set_env({"de", nullptr, nullptr, nullptr});
    EXPECT_EQ(find_catalogue(QStringLiteral("it"), tmp_locale()), catalogue_in(tmp_locale(), "it"));
    EXPECT_EQ(find_catalogue(QStringLiteral("es"), tmp_locale()), QString());
}

TEST_F(I18nTest, DetectsTheSystemLanguageCode)
{
    struct Case {
        std::array<const char*, 4> env;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* code;
        const char* label;
    };
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, "fr_FR.UTF-8"}, "fr", "Langue système"},
        {{"de:en", nullptr, nullptr, "fr_FR.UTF-8"}, "de", "Systemsprache"},
        {{nullptr, nullptr, nullptr, "C.UTF-8"}, "c", "System language"},
        {{"", "oc_FR.UTF-8", nullptr, nullptr}, "oc", "Lenga del sistèma"},
        {{nullptr, nullptr, "lb_LU", "de_DE"}, "lb", "Systemsprooch"},
        {{":it", nullptr, nullptr, "CO_FR"}, "co", "Lingua di u sistema"},  // empty result: next variable
        {{nullptr, nullptr, nullptr, "pt_BR.UTF-8"}, "pt", "System language"},
    };
    for (const Case& c : cases) {
        set_env(c.env);
        EXPECT_EQ(detect_system_language(), QLatin1String(c.code)) << c.code;
        EXPECT_EQ(system_language_label(), QString::fromUtf8(c.label)) << c.code;
    }
}

TEST_F(I18nTest, SystemLabelFollowsTheSystemNotTheInterface)
{
    qputenv("LANG", "it_IT.UTF-8");
    set_language(QStringLiteral("de"), built_locale_dir());
    EXPECT_EQ(_("Accueil"), QStringLiteral("Startseite"));
    EXPECT_EQ(system_language_label(), QStringLiteral("Lingua di sistema"));
}

TEST_F(I18nTest, AvailableLanguagesAreSystemThenNineByNativeName)
{
    qputenv("LANG", "es_ES.UTF-8");
    const auto languages = available_languages();
    ASSERT_EQ(languages.size(), 10u);
    const std::pair<const char*, const char*> expected[] = {
        {"system", "Idioma del sistema"},
        {"co", "Corsu"},
        {"de", "Deutsch"},
        {"en", "English"},
        {"es", "Español"},
        {"fr", "Français"},
        {"it", "Italiano"},
        {"lb", "Lëtzebuergesch"},
        {"nl", "Nederlands"},
        {"oc", "Occitan"},
    };
    for (std::size_t i = 0; i < languages.size(); ++i) {
        EXPECT_EQ(languages[i].first, QLatin1String(expected[i].first)) << i;
        EXPECT_EQ(languages[i].second, QString::fromUtf8(expected[i].second)) << i;
    }
}

TEST_F(I18nTest, EveryLanguageHasABuiltCatalogueThatTranslatesTheNavigation)
{
    for (const LanguageInfo& lang : LANGUAGES) {
        set_language(QLatin1String(lang.code), built_locale_dir());
        EXPECT_TRUE(has_catalogue()) << lang.code;
        EXPECT_FALSE(_("Statistiques").isEmpty()) << lang.code;
    }
    set_language(QStringLiteral("lb"), built_locale_dir());
    EXPECT_EQ(_("Réglages"), QStringLiteral("Astellungen"));
    set_language(QStringLiteral("co"), built_locale_dir());
    EXPECT_EQ(_("Leçons"), QStringLiteral("Lezzioni"));
}

TEST(I18nLocaleDir, WithoutAnApplicationTheBuildTreeCataloguesAreFound)
{
    EXPECT_EQ(QFileInfo(get_locale_dir()).canonicalFilePath(), QFileInfo(built_locale_dir()).canonicalFilePath());
}
