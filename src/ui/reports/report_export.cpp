#include "ui/reports/report_export.h"

#include "core/database.h"
#include "core/i18n.h"
#include "ui/profiles/scoped_profile_switch.h"
#include "ui/reports/pdf_name_dialog.h"
#include "ui/shell/clavora_app.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace clavora {

namespace {

QString today_text(const ReportOptions& options)
{
    const QDateTime now = options.clock ? options.clock() : QDateTime::currentDateTime();
    return now.toString(QStringLiteral("yyyyMMdd"));
}

void show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void show_saved(QWidget* parent, const QString& path)
{
    show_box(parent, QMessageBox::Information, _("Export reussi"),
             _("PDF enregistre :\n{path}").replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path)));
}

}  // namespace

QString file_name_safe(const QString& name)
{
    QString out = name;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    return out;
}

QString ask_pdf_path(QWidget* parent, const QString& proposed_name, const QString& pdf_label)
{
    QFileDialog dialog(parent, _("Enregistrer le PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilters({pdf_label + QStringLiteral(" (*.pdf)"), _("Tous les fichiers") + QStringLiteral(" (*)")});
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.setDirectory(!documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath());
    dialog.selectFile(proposed_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

ExportOutcome export_stats_pdf(QWidget* page, ClavoraApp& app, const ReportOptions& options)
{
    const std::optional<QString> name = PdfNameDialog::ask(page, app);
    if (!name)
        return ExportOutcome::Cancelled;
    const QString path = ask_pdf_path(page, QStringLiteral("Clavora_stats_%1.pdf").arg(today_text(options)), _("PDF"));
    if (path.isEmpty())
        return ExportOutcome::Cancelled;
    try {
        generate_pdf(app.db(), path, *name, options);
    } catch (const std::exception& e) {
        show_box(page, QMessageBox::Critical, _("Erreur"),
                 _("Impossible de generer le PDF :\n{error}")
                     .replace(QStringLiteral("{error}"), QString::fromUtf8(e.what())));
        return ExportOutcome::Failed;
    }
    show_saved(page, path);
    return ExportOutcome::Saved;
}

ExportOutcome export_profile_pdf(ClavoraApp& app, int user_id, const QString& user_name, const ReportOptions& options)
{
    ScopedProfileSwitch as_profile(app.db(), user_id, user_name);
    const QString proposed =
        QStringLiteral("Clavora_") + file_name_safe(user_name) + u'_' + today_text(options) + QStringLiteral(".pdf");
    const QString path = ask_pdf_path(&app, proposed, QStringLiteral("PDF"));
    if (path.isEmpty())
        return ExportOutcome::Cancelled;
    try {
        generate_pdf(app.db(), path, user_name, options);
    } catch (const std::exception& e) {
        show_box(&app, QMessageBox::Critical, _("Erreur"), QString::fromUtf8(e.what()));
        return ExportOutcome::Failed;
    }
    show_saved(&app, path);
    return ExportOutcome::Saved;
}

}  // namespace clavora
