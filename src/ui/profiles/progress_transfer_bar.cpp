/*
 * Builds a row of buttons that saves or merges progress as JSON and writes one profile's sessions
 * as CSV. A button's ask method picks a file, and the matching action method does the work. JSON
 * transfers go through start_, which runs them on a worker thread; the worker publishes its
 * progress in atomics that a timer polls, then queues finish_ on the window's thread. The CSV
 * export skips all that and runs directly. worker_ stays joinable from start_ until finish_ joins
 * it, and that state is what marks a transfer as running.
 */
#include "ui/profiles/progress_transfer_bar.h"

#include "core/progress_store.h"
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
#include <QDateTime>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace clavora {

// What the worker hands back: the message to tell, or the import's figures.
struct ProgressTransferBar::Outcome {
    enum class Kind { Exported, Imported, Cancelled, Failed };
    // Starts as Failed, so an outcome counts as a success only once the work has run past its last
    // call that can throw.
    Kind kind = Kind::Failed;
    QString path;
    QString error;  // Failed
    // Set before the import begins, so that a failure message can tell an import from an export.
    bool import = false;
    ImportReport report;
};

// Keeps a reference to the app, which must therefore outlive this widget. Widgets join the flow
// layout in the order they are created here, so moving a block moves it on screen too.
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
    // Creates a button and appends it to the row at once. It captures the constructor's locals by
    // reference, so it must not be kept beyond the constructor.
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
    // The arrow is drawn without an image: a box of zero size whose 4 px side borders take the
    // background colour and whose 5 px top border takes the text colour, which leaves a triangle 8
    // px wide pointing down.
    separator_box_->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: none; padding: 5px 10px; }"
                                                 "QComboBox::drop-down { border: none; width: 18px; }"
                                                 "QComboBox::down-arrow { image: none; width: 0px; height: 0px;"
                                                 " border-left: 4px solid %1; border-right: 4px solid %1;"
                                                 " border-top: 5px solid %2; }"
                                                 "QComboBox QAbstractItemView { background: %1; color: %2;"
                                                 " selection-background-color: %3; border: none; }")
                                      .arg(app_.colors().hex("surface2"), app_.colors().hex("text"),
                                           app_.colors().hex("accent")));
    // The order matters: index 0 is the comma and index 1 the semicolon, both here and in
    // export_csv_to. The settings store the item's data, not its index.
    separator_box_->addItem(_("virgule"), QStringLiteral(","));
    separator_box_->addItem(_("point-virgule"), QStringLiteral(";"));
    separator_box_->setCurrentIndex(
        csv_separator_from(app_.settings().csv_separator(), QLocale::system()) == CsvSeparator::Semicolon ? 1 : 0);
    separator_caption->setBuddy(separator_box_);
    row->addWidget(separator_box_);
    // Connected only after the items and the starting index are in place, since both change the
    // current index; otherwise building the row would already write to the settings.
    connect(separator_box_, &QComboBox::currentIndexChanged, this,
            [this] { app_.settings().set_csv_separator(separator_box_->currentData().toString()); });
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("transfer_progress"));
    // Thousandths of the transfer, the scale show_progress_ computes in.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedSize(160, 8);
    progress_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; }"
                                            "QProgressBar::chunk { background: %2; }")
                                 .arg(app_.colors().hex("surface2"), app_.colors().hex("accent")));
    progress_->setAccessibleName(_("Transfert de la progression"));
    progress_->hide();
    row->addWidget(progress_);
    cancel_btn_ = button(QStringLiteral("✖"), _("Annuler"), _("Arrête le transfert ; rien n'est changé."));
    cancel_btn_->hide();
    // Only raises a flag: the worker sees it at its next progress call, so the transfer may run on
    // for a moment. The button is disabled to show that the click was taken, and start_ enables it
    // again.
    cancel_btn_->set_command([this] {
        cancel_ = true;
        cancel_btn_->setEnabled(false);
    });
    progress_timer_ = new QTimer(this);
    // The bar is refreshed ten times a second however often the worker reports, so a fast transfer
    // cannot flood the event loop.
    progress_timer_->setInterval(100);
    connect(progress_timer_, &QTimer::timeout, this, &ProgressTransferBar::show_progress_);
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
    // An empty path means that no file was chosen, and nothing is started.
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
    // Calling an empty std::function would throw, so a bar built without a selection callback
    // gives its own warning here.
    if (!selected_) {
        ask::warning(window(), _("Aucun profil choisi"), _("Choisissez d'abord un profil dans la liste."));
        return;
    }
    const std::optional<Profile> p = selected_();
    if (!p)
        return;  // the page has told the learner to choose one
    // Both values go into one arg() call, so a profile name that itself contains "%2" is not taken
    // for the date's place.
    const QString proposed = QDir::home().filePath(
        QStringLiteral("Clavora_%1_%2.csv").arg(p->name, QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    const QString path =
        ask::save_file(window(), {_("Exporter les sessions"), proposed, {}, {QStringLiteral("CSV (*.csv)")}, {}});
    if (!path.isEmpty())
        export_csv_to(path, *p);
}

// A std::thread destroyed while joinable ends the program, so the worker is cancelled and joined
// first, while the members it uses still exist. This blocks until the work returns or throws. A
// finish_ call still queued is dropped by Qt along with this object.
ProgressTransferBar::~ProgressTransferBar()
{
    if (worker_.joinable()) {
        cancel_ = true;
        worker_.join();
    }
}

bool ProgressTransferBar::export_json_to(const QString& path)
{
    // The store is fetched on the calling thread; the worker gets only the reference and its own
    // copy of the path.
    const ProgressStore& db = app_.db();
    return start_([&db, path](Outcome& out, const TransferProgress& progress) {
        out.path = path;
        db.export_progress(path, progress);
        out.kind = Outcome::Kind::Exported;
    });
}

bool ProgressTransferBar::import_json_from(const QString& path)
{
    ProgressStore& db = app_.db();
    return start_([&db, path](Outcome& out, const TransferProgress& progress) {
        out.path = path;
        out.import = true;
        out.report = db.import_progress(path, progress);
        out.kind = Outcome::Kind::Imported;
    });
}

// Must be called on the window's thread, because it touches widgets and worker_ without a lock.
// The work reports failure by throwing; returning normally means it has set the outcome's kind
// itself.
bool ProgressTransferBar::start_(std::function<void(Outcome&, const TransferProgress&)> work)
{
    // Still true after the work has ended but before finish_ has run, so a new transfer cannot
    // overwrite a thread that was not joined.
    if (worker_.joinable())
        return false;
    // Reset before the thread starts: a flag left from an earlier cancel would stop the new
    // transfer at its first progress call.
    cancel_ = false;
    done_ = 0;
    total_ = 0;
    progress_->setValue(0);
    progress_->show();
    cancel_btn_->setEnabled(true);
    cancel_btn_->show();
    // The CSV button stays enabled, as that export does not use the worker.
    export_json_btn_->setEnabled(false);
    import_json_btn_->setEnabled(false);
    progress_timer_->start();
    // The worker reads and writes only what is its own: the outcome, the
    // atomics, its connection to the database and the file.
    worker_ = std::thread([this, work = std::move(work)] {
        // Shared, because the queued call below reads the outcome after this function has
        // returned. The worker no longer touches it once the call is queued.
        auto out = std::make_shared<Outcome>();
        // Returning false asks the transfer to stop.
        const TransferProgress progress = [this](qint64 done, qint64 total) {
            done_ = done;
            total_ = total;
            return !cancel_;
        };
        // An exception leaving a thread's function would end the program, so errors become
        // outcomes here. The cancellation handler stands first so that a cancel is not told as a
        // failure.
        try {
            work(*out, progress);
        } catch (const TransferCancelled&) {
            out->kind = Outcome::Kind::Cancelled;
        } catch (const std::exception& e) {
            out->kind = Outcome::Kind::Failed;
            out->error = QString::fromUtf8(e.what());
        }
        // Widgets may be touched only on their own thread, hence the queued call.
        QMetaObject::invokeMethod(this, [this, out] { finish_(out); }, Qt::QueuedConnection);
    });
    return true;
}

void ProgressTransferBar::show_progress_()
{
    // Read once, so that the test and the division use the same value. done_ and total_ are stored
    // one after the other and may come from different reports, so done is capped at the total. For
    // 30,000,000 of 120,000,000 the bar shows 250; the product exceeds 32 bits, which is why it is
    // computed in qint64. A total of 0 shows an empty bar.
    const qint64 total = total_;
    progress_->setValue(total > 0 ? int(1000 * std::min<qint64>(done_, total) / total) : 0);
}

void ProgressTransferBar::finish_(const std::shared_ptr<Outcome>& outcome)
{
    // The worker queued this call as its last step, so the wait is short. Joining also makes
    // busy() false before a message or signal lets other code start a transfer.
    worker_.join();
    progress_timer_->stop();
    progress_->hide();
    cancel_btn_->hide();
    export_json_btn_->setEnabled(true);
    import_json_btn_->setEnabled(true);
    const Outcome& out = *outcome;
    switch (out.kind) {
    case Outcome::Kind::Exported:
        ask::information(window(), _("Export terminé"),
                         _("Progression enregistrée :\n{path}")
                             .replace(QStringLiteral("{path}"), QDir::toNativeSeparators(out.path)));
        break;
    case Outcome::Kind::Imported:
        // Sent before the message, so the page can already show the new data behind it.
        emit imported();
        ask::information(window(), _("Import terminé"),
                         _("{sessions} session(s) ajoutée(s), {skipped} déjà présente(s) ; {profiles} profil(s) "
                           "créé(s).")
                             .replace(QStringLiteral("{sessions}"), QString::number(out.report.sessions_added))
                             .replace(QStringLiteral("{skipped}"), QString::number(out.report.sessions_skipped))
                             .replace(QStringLiteral("{profiles}"), QString::number(out.report.profiles_added)));
        break;
    // Reached only when the work threw TransferCancelled; a cancel pressed too late for that still
    // ends as Exported or Imported.
    case Outcome::Kind::Cancelled:
        break;  // asked for: nothing to tell
    case Outcome::Kind::Failed:
        ask::error(window(), out.import ? _("Import impossible") : _("Échec de l'export"), out.error);
        break;
    }
    // Sent for a cancelled transfer too, with false.
    emit transfer_finished(out.kind == Outcome::Kind::Exported || out.kind == Outcome::Kind::Imported);
}

// Blocks the window's thread until the file is written. It leaves busy() unchanged and does not
// emit transfer_finished; the return value is its only report besides the message box.
bool ProgressTransferBar::export_csv_to(const QString& path, const Profile& profile)
{
    try {
        app_.db().export_sessions_csv(profile.id, path,
                                      separator_box_->currentIndex() == 1 ? CsvSeparator::Semicolon
                                                                          : CsvSeparator::Comma);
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
