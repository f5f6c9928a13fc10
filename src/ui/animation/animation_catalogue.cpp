/*
 * Lists the animations on offer and turns a chosen name back into something to play.
 * get_animation_list gives the drawn keys, then the folder's GIF files behind a prefix;
 * resolve_animation strips that prefix, checks the file again and falls back to the default
 * animation. Nothing is kept between the two, so a file deleted after it was listed resolves to
 * the default. launch_animation resolves first, then opens the window.
 */
#include "ui/animation/animation_catalogue.h"

#include "core/i18n.h"
#include "ui/animation/animation_window.h"
#include "ui/shell/clavora_app.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace clavora {

namespace {

Qt::CaseSensitivity file_system_case()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

QStringList matching_files(const QDir& dir, const QString& pattern)
{
    // Files (and links to files); hidden names are left out as QDir does by default.
    QDir::Filters filters = QDir::Files;
    // Without this flag QDir ignores case, and "*.gif" would also match "A.GIF" where the file
    // system tells them apart.
    if (file_system_case() == Qt::CaseSensitive)
        filters |= QDir::CaseSensitive;
    QStringList names = dir.entryList({pattern}, filters, QDir::NoSort);
    // The comparison ignores the locale: "B.gif" comes before "a.gif".
    std::sort(names.begin(), names.end());  // code point order
    return names;
}

// A name of one file inside the folder, that cannot lead anywhere else.
bool is_plain_file_name(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // The backslash is refused on every platform, though it separates folders only on Windows.
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(u'\0'));
}

// Both paths canonical: `path` lies in `folder` or below it.
bool is_inside(const QString& path, const QString& folder)
{
    // The closing slash makes the prefix end at a folder boundary; without it "/gifs2/a.gif" would
    // count as inside "/gifs".
    const QString root = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(root, file_system_case());
}

}  // namespace

bool is_builtin_animation(const QString& key)
{
    return std::any_of(BUILTIN_ANIMATIONS.begin(), BUILTIN_ANIMATIONS.end(),
                       [&](const char* k) { return key == QString::fromUtf8(k); });
}

QString animation_label(const QString& key)
{
    // Spelled out so that the texts reach the catalogues.
    if (key == u"Feu d'artifice")
        return _("Feu d'artifice");
    if (key == u"Fleur qui s'ouvre")
        return _("Fleur qui s'ouvre");
    if (key == u"Chat amoureux")
        return _("Chat amoureux");
    if (key == u"Tortue applaudit")
        return _("Tortue applaudit");
    if (key == u"Étoiles filantes")
        return _("Étoiles filantes");
    return key;
}

QStringList list_gif_files(const QString& folder)
{
    const QDir dir(folder);
    QStringList result;
    QSet<QString> seen;
    // Where case is ignored, both patterns match the same files, and the set keeps the second
    // round from listing them twice.
    for (const QString& pattern : {QStringLiteral("*.gif"), QStringLiteral("*.GIF")}) {
        for (const QString& name : matching_files(dir, pattern)) {
            if (!seen.contains(name)) {
                seen.insert(name);
                result.append(name);
            }
        }
    }
    return result;
}

std::vector<std::pair<QString, QString>> get_animation_list(const QString& custom_dir)
{
    std::vector<std::pair<QString, QString>> list;
    for (const char* key : BUILTIN_ANIMATIONS) {
        const QString k = QString::fromUtf8(key);
        list.emplace_back(k, animation_label(k));
    }
    // The test for an empty name matters because an empty QDir path means the current directory,
    // whose GIFs would otherwise be offered.
    if (!custom_dir.isEmpty() && QFileInfo(custom_dir).isDir()) {
        for (const QString& name : list_gif_files(custom_dir)) {
            const QString entry = QString::fromUtf8(GIF_PREFIX) + name;
            list.emplace_back(entry, entry);
        }
    }
    return list;
}

QString resolve_animation(const QString& name, const QString& custom_dir)
{
    if (is_builtin_animation(name))
        return name;
    const QString prefix = QString::fromUtf8(GIF_PREFIX);
    if (name.startsWith(prefix) && !custom_dir.isEmpty()) {
        // "[GIF] cat.gif" leaves "cat.gif", the name as list_gif_files gave it.
        const QString file = name.mid(prefix.size());
        if (is_plain_file_name(file)) {
            const QDir dir(custom_dir);
            const QFileInfo info(dir.filePath(file));
            // A link is followed only when it stays inside the folder.
            const QString real = info.canonicalFilePath();
            const QString real_dir = QFileInfo(custom_dir).canonicalFilePath();
            // canonicalFilePath is empty for a missing file or a broken link. An empty folder path
            // must be refused too, since is_inside would turn it into "/" and accept any absolute
            // path.
            if (info.isFile() && !real.isEmpty() && !real_dir.isEmpty() && is_inside(real, real_dir))
                return info.filePath();
        }
    }
    return QString::fromUtf8(DEFAULT_ANIMATION);
}

void launch_animation(QWidget* parent, ClavoraApp& app, const QString& anim_name, const QString& custom_dir)
{
    const QString resolved = resolve_animation(anim_name, custom_dir);
    // The application widget hosts the overlay when it is itself a window; otherwise the parent's
    // top-level window does. With neither, nothing is opened.
    QWidget* host = app.isWindow() ? static_cast<QWidget*>(&app) : parent;
    if (!host)
        return;
    host = host->window();
    new AnimationWindow(host, app, resolved);
}

}  // namespace clavora
