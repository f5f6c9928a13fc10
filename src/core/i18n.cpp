#include "core/i18n.h"

#include "core/app_paths.h"
#include "core/mo_catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace clavora {

namespace {

// The installed translation: null means the identity (French texts).
std::unique_ptr<const MoCatalog> g_catalog;
QString g_current_language = QString::fromLatin1(SYSTEM);
QString g_interface_language = QStringLiteral("fr");

const char* const ENV_VARS[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

UiLanguagesSource g_ui_languages;  // empty: the system's own list

// The system's interface languages as preference entries ("de-DE" becomes
// de_DE, the form the environment uses).
QStringList ui_language_entries()
{
    QStringList entries = g_ui_languages ? g_ui_languages() : QLocale::system().uiLanguages();
    for (QString& entry : entries)
        entry.replace(u'-', u'_');
    return entries;
}

// The value of the first of the four variables that is set and not empty.
QString first_language_env()
{
    for (const char* name : ENV_VARS) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// The names a preference entry can take, from the most specific to the bare
// language: "fr_FR.UTF-8@euro" gives fr_FR.UTF-8@euro, fr_FR@euro, fr_FR.UTF-8,
// fr_FR, fr.UTF-8@euro, fr@euro, fr.UTF-8, fr.
QStringList expand_entry(const QString& entry)
{
    QString rest = entry;
    QString modifier, codeset, territory;
    if (qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.mid(at);
        rest.truncate(at);
    }
    if (qsizetype dot = rest.indexOf(u'.'); dot >= 0) {
        codeset = rest.mid(dot);
        rest.truncate(dot);
    }
    if (qsizetype us = rest.indexOf(u'_'); us >= 0) {
        territory = rest.mid(us);
        rest.truncate(us);
    }
    const QString& language = rest;
    QStringList names;
    // Bit 2: territory, bit 1: codeset, bit 0: modifier; most specific first.
    for (int mask = 7; mask >= 0; --mask) {
        if ((mask & 4) && territory.isEmpty())
            continue;
        if ((mask & 2) && codeset.isEmpty())
            continue;
        if ((mask & 1) && modifier.isEmpty())
            continue;
        QString name = language;
        if (mask & 4)
            name += territory;
        if (mask & 2)
            name += codeset;
        if (mask & 1)
            name += modifier;
        if (!names.contains(name))
            names << name;
    }
    if (!names.contains(entry))
        names.prepend(entry);
    return names;
}

QString catalogue_path(const QString& locale_dir, const QString& code)
{
    return locale_dir + u'/' + code + QStringLiteral("/LC_MESSAGES/") + QString::fromLatin1(DOMAIN)
           + QStringLiteral(".mo");
}

bool is_file(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString code_part(QString value)
{
    // Up to the first ":", then up to the first "_", then up to the first ".".
    value = value.section(u':', 0, 0);
    value = value.section(u'_', 0, 0);
    value = value.section(u'.', 0, 0);
    return value.toLower();
}

}  // namespace

QString _(const char* french)
{
    if (g_catalog) {
        if (const QString* text = g_catalog->find(french))
            return *text;
    }
    return QString::fromUtf8(french);
}

QString _(const QString& french)
{
    if (g_catalog) {
        if (const QString* text = g_catalog->find(french.toUtf8()))
            return *text;
    }
    return french;
}

QString detect_system_language()
{
    for (const char* name : ENV_VARS) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty())
            continue;
        const QString code = code_part(value);
        if (!code.isEmpty())
            return code;
    }
    // The system's interface languages, then the process locale: on Windows and
    // macOS both come from the system settings.
    for (const QString& entry : ui_language_entries()) {
        const QString code = code_part(entry);
        if (!code.isEmpty())
            return code;
    }
    const QString name = QLocale::system().name();
    if (!name.isEmpty()) {
        const QString code = name.section(u'_', 0, 0).toLower();
        if (!code.isEmpty())
            return code;
    }
    return QStringLiteral("en");
}

QString find_catalogue(const QString& code, const QString& locale_dir)
{
    if (!code.isEmpty() && code != QLatin1String(SYSTEM)) {
        const QString path = catalogue_path(locale_dir, code);
        return is_file(path) ? path : QString();
    }
    const QString preferences = first_language_env();
    // The environment comes first; without it, the system's interface languages.
    const QStringList entries =
        preferences.isEmpty() ? ui_language_entries() : preferences.split(u':', Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        for (const QString& name : expand_entry(entry)) {
            if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
                return {};
            const QString path = catalogue_path(locale_dir, name);
            if (is_file(path))
                return path;
        }
    }
    return {};
}

QString get_locale_dir()
{
    QStringList bases;
    if (QCoreApplication::instance()) {
        const QString app_dir = QCoreApplication::applicationDirPath();
        bases << app_dir << installed_resource_dir(app_dir);
    }
#ifdef CLAVORA_BUILD_LOCALE_DIR
    const QString build_locale = QStringLiteral(CLAVORA_BUILD_LOCALE_DIR);
    bases << QFileInfo(build_locale).path();
#endif
    bases << QDir::currentPath();
    for (const QString& base : bases) {
        const QString dir = QDir(base).filePath(QStringLiteral("locale"));
        if (QFileInfo(dir).isDir())
            return QDir::cleanPath(dir);
    }
#ifdef CLAVORA_BUILD_LOCALE_DIR
    return QDir::cleanPath(build_locale);
#else
    return QDir::cleanPath(QDir(bases.first()).filePath(QStringLiteral("locale")));
#endif
}

void set_language(const QString& code)
{
    set_language(code, get_locale_dir());
}

void set_language(const QString& code, const QString& locale_dir)
{
    g_current_language = code.isEmpty() ? QString::fromLatin1(SYSTEM) : code;
    const bool system = g_current_language == QLatin1String(SYSTEM);
    std::unique_ptr<MoCatalog> catalog;
    // Only the nine codes name a folder: a code read from the settings file
    // never reaches outside the locale folder.
    const bool known = system || std::any_of(LANGUAGES.begin(), LANGUAGES.end(), [](const LanguageInfo& l) {
                           return g_current_language == QLatin1String(l.code);
                       });
    QString path = known ? find_catalogue(g_current_language, locale_dir) : QString();
    // A desktop in none of the nine languages gets the French interface, with
    // the French catalogue: it gives the source texts their accents.
    if (system && path.isEmpty() && is_file(catalogue_path(locale_dir, QStringLiteral("fr"))))
        path = catalogue_path(locale_dir, QStringLiteral("fr"));
    QString error;
    if (!known)
        error = QStringLiteral("unknown language code \"%1\"").arg(g_current_language);
    else if (path.isEmpty() && !system)
        error = QStringLiteral("no catalogue %1").arg(catalogue_path(locale_dir, g_current_language));
    if (!path.isEmpty()) {
        catalog = std::make_unique<MoCatalog>();
        if (!catalog->load_file(path, &error)) {
            catalog.reset();  // unreadable: French texts
            error = path + QStringLiteral(": ") + error;
        }
    }
    // A catalogue that should be there and is not: the texts stay French.
    if (!catalog && !error.isEmpty()) {
        std::printf("[i18n] %s; French texts\n", error.toUtf8().constData());
        std::fflush(stdout);
    }
    g_catalog = std::move(catalog);  // replaces the previous translation in one step
    // The catalogue's folder names its language: ".../de_DE/LC_MESSAGES/clavora.mo".
    g_interface_language = QStringLiteral("fr");
    if (g_catalog) {
        const QString folder = code_part(QFileInfo(QFileInfo(path).path()).dir().dirName());
        for (const LanguageInfo& language : LANGUAGES)
            if (folder == QLatin1String(language.code))
                g_interface_language = folder;
    }
}

QString current_language()
{
    return g_current_language;
}

QString interface_language()
{
    return g_interface_language;
}

void set_ui_languages_source(UiLanguagesSource source)
{
    g_ui_languages = std::move(source);
}

bool has_catalogue()
{
    return g_catalog != nullptr;
}

QString system_language_label()
{
    const QString code = detect_system_language();
    for (const LanguageInfo& lang : LANGUAGES) {
        if (code == QLatin1String(lang.code))
            return QString::fromUtf8(lang.system_label);
    }
    return QStringLiteral("System language");
}

std::vector<std::pair<QString, QString>> available_languages()
{
    std::vector<std::pair<QString, QString>> languages;
    languages.reserve(LANGUAGES.size());
    for (const LanguageInfo& lang : LANGUAGES)
        languages.emplace_back(QString::fromLatin1(lang.code), QString::fromUtf8(lang.native_name));
    // Code-point order of the native names (UTF-16 order agrees for these names).
    std::sort(languages.begin(), languages.end(),
              [](const auto& a, const auto& b) { return a.second.toUcs4() < b.second.toUcs4(); });
    languages.insert(languages.begin(), {QString::fromLatin1(SYSTEM), system_language_label()});
    return languages;
}

}  // namespace clavora
