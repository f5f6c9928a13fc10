#include "ui/shell/save_setting.h"

#include "core/i18n.h"
#include "ui/shell/clavora_app.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace clavora {

QString settings_not_saved_text(const QString& path, const QString& reason)
{
    return _("Les réglages n'ont pas pu être enregistrés dans {path} :")
               .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
           + u'\n' + reason + QStringLiteral("\n\n")
           + _("Le changement reste en vigueur jusqu'à la fermeture de Clavora.");
}

bool save_setting(ClavoraApp& app, QAnyStringView key, const Json& value)
{
    Config& cfg = app.config();
    const std::optional<QString> reason = cfg.try_set(key, value);
    if (!reason)
        return true;
    // One box for a burst of failures (several settings changed by one action).
    if (!app.claim_settings_failure_box())
        return false;
    const QString text = settings_not_saved_text(cfg.config_path(), *reason);
    QTimer::singleShot(0, &app, [window = QPointer<ClavoraApp>(&app), text] {
        if (!window)
            return;
        QMessageBox box(QMessageBox::Warning, _("Réglages non enregistrés"), text, QMessageBox::Ok, window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        if (window)
            window->settings_failure_box_closed();
    });
    return false;
}

}  // namespace clavora
