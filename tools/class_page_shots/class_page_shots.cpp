// Pictures of the class page at 1366x768, in French and German, over a local
// PostgreSQL of its own with 12 learners of 60 sessions (some idle, one who
// never practised) and two tasks this week.
//
//   build/default/tools/class_page_shots [folder]   (default ./screenshots)

#include "../../bench/bench_application.h"
#include "../../bench/school/class_bench_server.h"
#include "core/database.h"
#include "core/i18n.h"
#include "ui/school/class_page.h"
#include "ui/shell/clavora_app.h"

#include <QDir>
#include <QPixmap>

#include <cstdio>

using namespace clavora;
using namespace clavora::school;

// Starts a private server, fills it, then builds one application per language and grabs its class
// page. The exit code is 1 when the server does not start, a picture cannot be saved or a PgError
// is caught.
int main(int argc, char** argv)
{
    BenchApplication app_env(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);
    bench::Server s;
    if (!s.start()) {
        std::fprintf(stderr, "class_page_shots: the PostgreSQL server did not start\n");
        return 1;
    }
    int code = 0;
    try {
        bench::fill(s, 12, 60);
        {
            // The inner block closes this connection before the first application is built.
            PgConnection su(s.su(QStringLiteral("class_bench")));
            // The digits after the login's last underscore index the array, and PostgreSQL arrays
            // start at 1: a login ending in _3 becomes Chloé Dubois. A number above 12 would give
            // a null name.
            su.exec(QStringLiteral("UPDATE clavora.learners SET name = (ARRAY['Léa Martin', 'Hugo Bernard', "
                                   "'Chloé Dubois', 'Lucas Thomas', 'Emma Robert', 'Nathan Richard', 'Inès Petit', "
                                   "'Louis Durand', 'Jade Leroy', 'Gabriel Moreau', 'Manon Simon', 'Jules Laurent'])"
                                   "[substring(login from '_([0-9]+)$')::integer] WHERE login LIKE '5A_%'"));
        }
        const ServerConfig config = s.config();
        for (const char* code_name : {"fr", "de"}) {
            const QString lang = QString::fromLatin1(code_name);
            // The callback captures its own copy of config and returns the local database together
            // with the teacher's access to the server.
            ClavoraApp app(query_system_keyboard, page_table(), [config](ClavoraApp& a) {
                StoreSetup setup;
                setup.store = std::make_unique<Database>(a.config().data_dir());
                setup.teacher = std::make_unique<TeacherAccess>(TeacherAccess{config, {bench::TEACHER, bench::PASSWORD}});
                return std::optional<StoreSetup>(std::move(setup));
            });
            app.on_language_change(lang);
            // Clears any maximised state first, so that the size set next is the one pictured.
            app.setWindowState(Qt::WindowNoState);
            app.resize(1366, 768);
            app.show();
            app.show_page(QStringLiteral("class"));
            QCoreApplication::processEvents();
            const QString path = QDir(folder).filePath(QStringLiteral("class_page_%1.png").arg(lang));
            // A failed save is remembered in the exit code, and the next language is still drawn.
            if (!app.grab().save(path))
                code = 1;
            std::printf("%s\n", path.toLocal8Bit().constData());
            app.close();
        }
    } catch (const PgError& e) {
        std::fprintf(stderr, "class_page_shots: %s\n", e.what());
        code = 1;
    }
    // Also reached after a caught PgError, so the server is stopped on that path too.
    s.stop();
    return code;
}
