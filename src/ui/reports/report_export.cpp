/*
 * Runs the two export conversations: ask for what is needed, write the report, then show the
 * result. Leaving a question unanswered returns Cancelled at once, with no message and nothing
 * written. Exceptions derived from std::exception that come out of generate_pdf end here as an
 * error box and Failed, so page code deals only with the outcome value.
 */
#include "ui/reports/report_export.h"

#include "core/progress_store.h"
#include "core/i18n.h"
#include "ui/ask/ask.h"
#include "ui/reports/pdf_name_dialog.h"
#include "ui/shell/clavora_app.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

namespace clavora {

namespace {

// The clock in the options, when set, replaces the system time, which makes the proposed name
// predictable. 5 March 2024 gives 20240305.
QString today_text(const ReportOptions& options)
{
    const QDateTime now = options.clock ? options.clock() : QDateTime::currentDateTime();
    return now.toString(QStringLiteral("yyyyMMdd"));
}

void show_saved(QWidget* parent, const QString& path)
{
    ask::information(parent, _("Export reussi"),
                     _("PDF enregistre :\n{path}").replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path)));
}

}  // namespace

QString file_name_safe(const QString& name)
{
    // Each refused character, control characters included, becomes one underscore, so the length
    // stays the same: "A/B: x" gives "A_B_ x". An empty name stays empty.
    QString out = name;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    return out;
}

QString ask_pdf_path(QWidget* parent, const QString& proposed_name, const QString& pdf_label)
{
    // Falls back to the home folder when there is no documents folder. The empty test comes first
    // because QDir takes an empty path as the current directory, which would pass the exists()
    // test.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return ask::save_file(parent,
                          {_("Enregistrer le PDF"),
                           proposed_name,
                           !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath(),
                           {pdf_label + QStringLiteral(" (*.pdf)"), _("Tous les fichiers") + QStringLiteral(" (*)")},
                           QStringLiteral("pdf")});
}

namespace {

// The busy cursor while a report is written: a long history takes a moment
// and the window does not answer meanwhile.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
    // destructor does this on exceptions too, and copying is disabled because a copy would restore
    // twice.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

ExportOutcome export_stats_pdf(QWidget* page, ClavoraApp& app, const ReportOptions& options)
{
    const std::optional<QString> name = PdfNameDialog::ask(page, app);
    // Only a missing value means cancel; an empty name goes on to the file chooser.
    if (!name)
        return ExportOutcome::Cancelled;
    const QString path = ask_pdf_path(page, QStringLiteral("Clavora_stats_%1.pdf").arg(today_text(options)), _("PDF"));
    if (path.isEmpty())
        return ExportOutcome::Cancelled;
    try {
        // Declared inside the try block, so the normal cursor is back before either the error box
        // or the success box opens.
        const BusyCursor busy;
        generate_pdf(app.db(), path, *name, options);
    } catch (const std::exception& e) {
        ask::error(page, _("Erreur"),
                   _("Impossible de generer le PDF :\n{error}")
                       .replace(QStringLiteral("{error}"), QString::fromUtf8(e.what())));
        return ExportOutcome::Failed;
    }
    show_saved(page, path);
    return ExportOutcome::Saved;
}

ExportOutcome export_profile_pdf(ClavoraApp& app, int user_id, const QString& user_name, const ReportOptions& options)
{
    // Only the proposed file name uses the cleaned form; the report itself receives user_name
    // unchanged.
    const QString proposed =
        QStringLiteral("Clavora_") + file_name_safe(user_name) + u'_' + today_text(options) + QStringLiteral(".pdf");
    const QString path = ask_pdf_path(&app, proposed, QStringLiteral("PDF"));
    if (path.isEmpty())
        return ExportOutcome::Cancelled;
    try {
        const BusyCursor busy;
        generate_pdf(app.db(), user_id, path, user_name, options);
    } catch (const std::exception& e) {
        ask::error(&app, _("Erreur"), QString::fromUtf8(e.what()));
        return ExportOutcome::Failed;
    }
    show_saved(&app, path);
    return ExportOutcome::Saved;
}

}  // namespace clavora
