/*
 * Turns failed settings saves into one delayed message box: the handler installed here builds the
 * text at once, and a zero timer shows it later from the event loop.
 */
#include "ui/shell/save_setting.h"

#include "core/i18n.h"
#include "ui/ask/ask.h"
#include "ui/shell/clavora_app.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace clavora {

QString settings_not_saved_text(const QString& path, const QString& reason)
{
    return _("Les réglages n'ont pas pu être enregistrés dans {path} :")
               .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path))
           + u'\n' + reason + QStringLiteral("\n\n")
           + _("Le changement reste en vigueur jusqu'à la fermeture de Clavora.");
}

void report_failed_setting_saves(ClavoraApp& app)
{
    // Whether a box is waiting or open.
    auto shown = std::make_shared<bool>(false);
    // The handler and the queued call share the flag through the pointer, so it outlives this
    // function. Failures that come while it is set are dropped: the box names the path and reason
    // of the first one.
    app.config().set_save_failure_handler([&app, shown](const QString& path, const QString& reason) {
        if (*shown)
            return;
        *shown = true;
        const QString text = settings_not_saved_text(path, reason);
        QTimer::singleShot(0, &app, [window = QPointer<ClavoraApp>(&app), shown, text] {
            if (!window)
                return;
            ask::warning(window, _("Réglages non enregistrés"), text);
            *shown = false;
        });
    });
}

}  // namespace clavora
