#include "ui/profiles/progress_transfer_bar.h"

#include "core/database.h"
#include "core/i18n.h"
#include "core/progress_transfer.h"
#include "core/settings.h"
#include "ui/ask/ask.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/label_style.h"

#include <QDate>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLocale>

namespace clavora {

ProgressTransferBar::ProgressTransferBar(QWidget* parent, ClavoraApp& app, SelectedProfile selected)
    : QWidget(parent), app_(app), selected_(std::move(selected))
{
    const QString family = app_.current_font();
    // The buttons wrap to a second line in a narrow window.
    auto* row = new FlowLayout(this, 8, 8);
    row->setContentsMargins(0, 5, 0, 5);
    auto* caption = new QLabel(_("Progression :"), this);
    caption->setFont(font_of(family, 11));
    caption->setStyleSheet(label_style(app_.colors().hex("text_dim"), app_.colors().hex("bg")));
    row->addWidget(caption);
    auto button = [&](const QString& icon, const QString& words, const QString& tip) {
        auto* b = new FlatButton(this, {{"text", icon + QStringLiteral("  ") + words},
                                        {"font", font_of(family, 11)},
                                        {"bg", app_.colors().hex("surface2")},
                                        {"fg", app_.colors().hex("text")},
                                        {"padx", 12},
                                        {"pady", 6}});
        b->setToolTip(tip);
        row->addWidget(b);
        return b;
    };
    export_json_btn_ = button(QStringLiteral("💾"), _("Sauvegarder (JSON)"),
                              _("Tous les profils, leurs sessions, leurs leçons et leurs touches dans un fichier."));
    import_json_btn_ = button(QStringLiteral("📥"), _("Importer (JSON)"),
                              _("Ajoute une sauvegarde Clavora à vos données ; les sessions déjà présentes ne sont pas "
                                "ajoutées deux fois."));
    export_csv_btn_ = button(QStringLiteral("📑"), _("Sessions en CSV"),
                             _("Les sessions du profil choisi, en tableau pour un tableur."));
    auto* separator_caption = new QLabel(_("Séparateur :"), this);
    separator_caption->setFont(font_of(family, 11));
    separator_caption->setStyleSheet(label_style(app_.colors().hex("text_dim"), app_.colors().hex("bg")));
    separator_caption->setMinimumHeight(export_csv_btn_->sizeHint().height());
    separator_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(separator_caption);
    separator_box_ = new QComboBox(this);
    separator_box_->setObjectName(QStringLiteral("csv_separator"));
    separator_box_->setFont(font_of(family, 11));
    separator_box_->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: none; padding: 5px 10px; }"
                                                 "QComboBox::drop-down { border: none; width: 18px; }"
                                                 "QComboBox::down-arrow { image: none; width: 0px; height: 0px;"
                                                 " border-left: 4px solid %1; border-right: 4px solid %1;"
                                                 " border-top: 5px solid %2; }"
                                                 "QComboBox QAbstractItemView { background: %1; color: %2;"
                                                 " selection-background-color: %3; border: none; }")
                                      .arg(app_.colors().hex("surface2"), app_.colors().hex("text"),
                                           app_.colors().hex("accent")));
    separator_box_->addItem(_("virgule"), QStringLiteral(","));
    separator_box_->addItem(_("point-virgule"), QStringLiteral(";"));
    separator_box_->setCurrentIndex(
        csv_separator_from(app_.settings().csv_separator(), QLocale::system()) == CsvSeparator::Semicolon ? 1 : 0);
    separator_caption->setBuddy(separator_box_);
    row->addWidget(separator_box_);
    connect(separator_box_, &QComboBox::currentIndexChanged, this,
            [this] { app_.settings().set_csv_separator(separator_box_->currentData().toString()); });
    export_json_btn_->set_command([this] { ask_export_json_(); });
    import_json_btn_->set_command([this] { ask_import_json_(); });
    export_csv_btn_->set_command([this] { ask_export_csv_(); });
    // The caption stands on the buttons' middle line.
    caption->setMinimumHeight(export_json_btn_->sizeHint().height());
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ProgressTransferBar::ask_export_json_()
{
    const QString proposed = QDir::home().filePath(
        QStringLiteral("Clavora_progression_%1.json").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    const QString path = ask::save_file(
        window(), {_("Sauvegarder la progression"), proposed, {}, {QStringLiteral("JSON (*.json)")}, {}});
    if (!path.isEmpty())
        export_json_to(path);
}

void ProgressTransferBar::ask_import_json_()
{
    const QString path = ask::open_file(
        window(), {_("Importer une progression"), {}, QDir::homePath(), {QStringLiteral("JSON (*.json)")}, {}});
    if (!path.isEmpty())
        import_json_from(path);
}

void ProgressTransferBar::ask_export_csv_()
{
    if (!selected_) {
        ask::warning(window(), _("Aucun profil choisi"), _("Choisissez d'abord un profil dans la liste."));
        return;
    }
    const std::optional<Profile> p = selected_();
    if (!p)
        return;  // the page has told the learner to choose one
    const QString proposed = QDir::home().filePath(
        QStringLiteral("Clavora_%1_%2.csv").arg(p->name, QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    const QString path =
        ask::save_file(window(), {_("Exporter les sessions"), proposed, {}, {QStringLiteral("CSV (*.csv)")}, {}});
    if (!path.isEmpty())
        export_csv_to(path, *p);
}

bool ProgressTransferBar::export_json_to(const QString& path)
{
    try {
        export_progress_json(app_.db(), path);
    } catch (const std::exception& e) {
        ask::error(window(), _("Échec de l'export"), QString::fromUtf8(e.what()));
        return false;
    }
    ask::information(
        window(), _("Export terminé"),
        _("Progression enregistrée :\n{path}").replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path)));
    return true;
}

bool ProgressTransferBar::import_json_from(const QString& path)
{
    ImportReport r;
    try {
        r = import_progress_json(app_.db(), path);
    } catch (const std::exception& e) {
        ask::error(window(), _("Import impossible"), QString::fromUtf8(e.what()));
        return false;
    }
    emit imported();
    ask::information(window(), _("Import terminé"),
                     _("{sessions} session(s) ajoutée(s), {skipped} déjà présente(s) ; {profiles} profil(s) "
                       "créé(s).")
                         .replace(QStringLiteral("{sessions}"), QString::number(r.sessions_added))
                         .replace(QStringLiteral("{skipped}"), QString::number(r.sessions_skipped))
                         .replace(QStringLiteral("{profiles}"), QString::number(r.profiles_added)));
    return true;
}

bool ProgressTransferBar::export_csv_to(const QString& path, const Profile& profile)
{
    try {
        export_sessions_csv(app_.db(), profile.id, path,
                            separator_box_->currentIndex() == 1 ? CsvSeparator::Semicolon : CsvSeparator::Comma);
    } catch (const std::exception& e) {
        ask::error(window(), _("Échec de l'export"), QString::fromUtf8(e.what()));
        return false;
    }
    ask::information(window(), _("Export terminé"),
                     _("Sessions de « {name} » enregistrées :\n{path}")
                         .replace(QStringLiteral("{name}"), profile.name)
                         .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(path)));
    return true;
}

}  // namespace clavora
