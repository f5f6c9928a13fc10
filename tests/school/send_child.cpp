// A learner's machine sending its outbox: the kill -9 tests start it, kill it
// in the middle of the sending and start it again. Arguments: the connection
// string, the login, the outbox folder; the password comes in the variable
// CLAVORA_TEST_PASSWORD. Exits 0 once the outbox is empty.
#include "core/school/school_sync.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: school_send_child CONNINFO LOGIN OUTBOX_FOLDER\n");
        return 2;
    }
    using namespace clavora::school;
    SchoolSync sync(ServerConfig{args[1], QStringLiteral("test")},
                    Credentials{args[2], qEnvironmentVariable("CLAVORA_TEST_PASSWORD")}, args[3]);
    sync.set_retry_delays(50, 500);
    QObject::connect(&sync, &SchoolSync::state_changed, &app, [&](const SyncState& s) {
        if (s.reachable && s.waiting == 0)
            app.quit();
    });
    sync.start();
    return app.exec();
}
