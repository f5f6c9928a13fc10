/*
 * Replaces the family of widgets drawn in an interface font by a recursive walk that handles a
 * parent before its children and adds up the changes.
 */
#include "ui/settings/font_walk.h"

#include <QFont>
#include <QWidget>

namespace clavora {

namespace {

bool is_interface_family(const QString& current, const QString& chosen)
{
    if (current.compare(chosen, Qt::CaseInsensitive) == 0)
        return true;
    for (const char* known : KNOWN_MONOSPACE_FAMILIES)
        if (current.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int walk(QWidget* w, const QString& family)
{
    int changed = 0;
    QFont font = w->font();
    // The second test is case-sensitive: "consolas" becomes "Consolas", while a widget already
    // carrying the exact name is neither set nor counted.
    if (is_interface_family(font.family(), family) && font.family() != family) {
        font.setFamilies({family});
        w->setFont(font);
        ++changed;
    }
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child))
            changed += walk(cw, family);
    return changed;
}

}  // namespace

int apply_font_family(QWidget* root, const QString& family)
{
    return root && !family.isEmpty() ? walk(root, family) : 0;
}

}  // namespace clavora
