// Load on the school server: N simulated learners (300 by default), each on a
// "machine" of its own (its own outbox and its own sender thread and
// connection, the program's own sending code), commit an attempt with its key
// records every 2 to 4 s for 60 s; the server is stopped and started again in
// the middle. Prints the sessions per second the server took, the time from
// the outbox commit to the server (p50, p99, max; the server's clock, same
// machine) and that nothing was lost or duplicated.
//
//   build/default/bench/school_load [learners] [seconds] [disk|memory]
//
// Starts its own PostgreSQL 15 (tests/school/pg_server.sh, fsync on) and
// removes it afterwards.

#include "core/school/outbox.h"
#include "core/school/pg_connection.h"
#include "core/school/school_schema.h"
#include "core/school/school_sync.h"
#include "core/school/scram.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <memory>
#include <vector>

using namespace clavora;
using namespace clavora::school;

namespace {

QString script()
{
    return QStringLiteral(CLAVORA_SOURCE_DIR "/tests/school/pg_server.sh");
}

// Runs the server script with one verb (start, halt, resume or stop) and waits up to 120 s for it.
// The result is false when the script cannot be started, takes longer than that or exits with a
// nonzero code. Its error output goes straight to this program's own.
bool run_script(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(script(), args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// Reads one value from the file of KEY=value lines the script leaves behind. The "=" is part of
// the prefix compared, so asking for PG_PORT does not match a longer key that begins the same way,
// and single quotes are dropped: PG_PORT='5433' gives 5433. A key that is not there gives an empty
// string.
QString state_value(const QString& state, const QString& key)
{
    QFile f(state);
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(key + u'=')) {
            QString v = line.mid(key.size() + 1);
            v.remove(u'\'');
            return v;
        }
    }
    return {};
}

// Makes repeatable key records that vary from one attempt to the next: with seed 0 the letter e
// gets 5, 0 and 4 as its first three figures, with seed 1 it gets 6, 1 and 4. Each record covers
// 26 letters and 40 pairs, so the attempts all carry a payload of the same shape.
SessionKeyStats keys_of(int seed)
{
    SessionKeyStats k;
    const char32_t letters[] = U"etaoinsrhldcumfpgwybvkxjqz";
    for (int i = 0; i < 26; ++i)
        k.keys.push_back({letters[i], 5 + (seed + i) % 9, (seed + i) % 3, 4 + i % 5, 900.0 + i, 180.0 + i,
                          {{letters[(i + 1) % 26], 1}}});
    // The second index keeps the pairs distinct once the first letter wraps round. At i = 0 it is
    // 0 and at i = 26 it is (1 + 182) % 26 = 1, so the letter e is paired with e, then with t.
    for (int i = 0; i < 40; ++i)
        k.bigrams.push_back({letters[i % 26], letters[(i / 26 + i * 7) % 26], 2, 400.0 + i});
    k.interval_count = 120;
    k.interval_mean_ms = 190.0;
    k.consistency_cv = 0.3;
    return k;
}

// The order of the fields matters on destruction, which runs from last to first: the sender goes
// before the outbox, and the temporary folder both use is removed after them.
struct Learner {
    QString login;
    QString password;
    std::unique_ptr<QTemporaryDir> machine;
    std::unique_ptr<Outbox> outbox;
    std::unique_ptr<SchoolSync> sync;
    std::atomic<int> typed = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int learners = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int seconds = argc > 2 ? std::max(10, std::atoi(argv[2])) : 60;
    // "memory": the server's data folder in /dev/shm, where fsync costs
    // nothing; this measures the processors alone, not the disk.
    const bool server_in_memory = argc > 3 && std::strcmp(argv[3], "memory") == 0;
    // The variable has to be set before the QTemporaryDir below and before the script starts,
    // since the first takes its place from TMPDIR and the second inherits the environment.
    if (server_in_memory)
        qputenv("TMPDIR", "/dev/shm");

    QTemporaryDir work;
    const QString state = work.filePath(QStringLiteral("pg.state"));
    if (!run_script({QStringLiteral("start"), state, QString::number(learners + 50), QStringLiteral("on")})) {
        std::fprintf(stderr, "school_load: the server did not start\n");
        return 1;
    }
    const QString port = state_value(state, QStringLiteral("PG_PORT"));
    const QString socket = state_value(state, QStringLiteral("PG_SOCKET"));
    const QString su = QStringLiteral("host=%1 port=%2 user=clavora_su dbname=clavora").arg(socket, port);
    const ServerConfig server{QStringLiteral("host=127.0.0.1 port=%1 dbname=clavora").arg(port), {}};
    // Each learner's machine has a disk of its own: their outboxes go to
    // memory (/dev/shm) when there is one, so that the 300 machines' local
    // commits do not queue on this machine's one disk; the server's data is
    // on disk with fsync on.
    const QString machines = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // Kept outside the block that follows, because the block has to end first: leaving it destroys
    // the senders, the outboxes and the superuser connection before the server is stopped.
    int code = 0;
    {
        PgConnection(QStringLiteral("host=%1 port=%2 user=clavora_su dbname=postgres").arg(socket, port))
            .exec(QStringLiteral("CREATE DATABASE clavora"));
        // Created at its full size because Learner holds an atomic and cannot be moved. The
        // typists keep pointers to the elements, so the vector must not be resized later.
        std::vector<Learner> people(static_cast<std::size_t>(learners));
        {
            PgConnection pg(su);
            migrate_school_schema(pg);
            pg.exec(QStringLiteral("INSERT INTO clavora.classes (name) VALUES ('load')"));
            pg.begin();
            for (int i = 0; i < learners; ++i) {
                Learner& l = people[std::size_t(i)];
                l.login = QStringLiteral("load%1").arg(i, 3, 10, QLatin1Char('0'));
                l.password = generate_password();
                // CREATE ROLE takes no bound parameters, so the server first formats the
                // statement, quoting the name and the verifier, and the text it returns is then
                // run.
                pg.exec(pg.value(QStringLiteral("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE "
                                                "clavora_learner', ?::text, ?::text)"),
                                 {l.login, scram_sha256_verifier(l.password)})
                            .toString());
                pg.exec(QStringLiteral("INSERT INTO clavora.learners (login, name) VALUES (?, ?)"), {l.login, l.login});
                pg.exec(QStringLiteral("INSERT INTO clavora.class_members VALUES (?, 'load')"), {l.login});
            }
            pg.commit();
        }
        std::printf("school_load: %d learners, %d s, attempts every 2-4 s each, server restarted at %d s, "
                    "outboxes in %s, server data %s\n",
                    learners, seconds, seconds / 2, qPrintable(machines),
                    server_in_memory ? "in memory (/dev/shm)" : "on disk, fsync on");
        std::fflush(stdout);

        for (int i = 0; i < learners; ++i) {
            Learner& l = people[std::size_t(i)];
            l.machine = std::make_unique<QTemporaryDir>(machines + QStringLiteral("/clavora-machine-XXXXXX"));
            l.outbox = std::make_unique<Outbox>(l.machine->path());
            // The sender gets the same folder as the outbox. wake() carries no data, so the folder
            // is where the sender finds the attempts.
            l.sync = std::make_unique<SchoolSync>(server, Credentials{l.login, l.password}, l.machine->path());
            l.sync->start();
        }
        // The learners type on typist threads (each machine has a processor of
        // its own; here a few threads share the commits to the outboxes).
        // Each commits an attempt every 2 to 4 s, then wakes its sender.
        QElapsedTimer clock;
        clock.start();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(seconds);
        constexpr int TYPISTS = 12;
        std::vector<std::thread> typists;
        for (int t = 0; t < TYPISTS; ++t) {
            typists.emplace_back([&, t] {
                std::mt19937 random(unsigned(t) * 7919u + 1u);
                std::vector<std::chrono::steady_clock::time_point> due;
                std::vector<Learner*> mine;
                // Learners are dealt out in steps of 12: typist 0 takes 0, 12, 24 and so on, 25 of
                // them out of 300. A learner belongs to one typist, so its attempts are added from
                // a single thread.
                for (int i = t; i < learners; i += TYPISTS) {
                    mine.push_back(&people[std::size_t(i)]);
                    due.push_back(start + std::chrono::milliseconds(random() % 3000));
                }
                while (true) {
                    const auto next = std::min_element(due.begin(), due.end());
                    if (*next >= end)
                        break;
                    // A time already past returns at once, and the following due time is counted
                    // from this one and not from the clock. A typist held up by a slow commit
                    // therefore catches up instead of lowering the load.
                    std::this_thread::sleep_until(*next);
                    Learner& l = *mine[std::size_t(next - due.begin())];
                    SessionValues v;
                    v.lesson_name = QStringLiteral("Leçon %1").arg(l.typed % 10);
                    v.lesson_file = QStringLiteral("lecon_%1.txt").arg(l.typed % 10);
                    v.cpm = 150 + l.typed % 50;
                    v.wpm = 30;
                    v.accuracy = 92.5;
                    v.errors = 4;
                    v.duration_seconds = 45;
                    v.chars_typed = 120;
                    v.keyboard_layout = QStringLiteral("AZERTY");
                    const QDateTime now = QDateTime::currentDateTimeUtc();
                    l.outbox->add(l.login, now, now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), v,
                                  keys_of(l.typed));
                    // Counted after add() has returned, so an attempt that never reached the
                    // outbox is not later reported as lost.
                    ++l.typed;
                    l.sync->wake();
                    *next += std::chrono::milliseconds(2000 + random() % 2000);
                }
            });
        }
        std::atomic<bool> restarted = false;
        std::atomic<qint64> down_ms = 0;
        // Plain values written by the restarter and read only after it has been joined, which is
        // what makes sharing them between two threads correct.
        QDateTime restart_began, restart_ended;
        // The restart, on a thread of its own: the learners go on typing meanwhile.
        std::thread restarter([&] {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(seconds * 500));
            QElapsedTimer t;
            t.start();
            restart_began = QDateTime::currentDateTimeUtc();
            run_script({QStringLiteral("halt"), state});
            run_script({QStringLiteral("resume"), state});
            restart_ended = QDateTime::currentDateTimeUtc();
            down_ms = t.elapsed();
            restarted = true;
        });
        // The senders report to this thread.
        while (std::chrono::steady_clock::now() < end)
            app.processEvents(QEventLoop::AllEvents, 50);
        for (std::thread& t : typists)
            t.join();
        const double typing_s = clock.elapsed() / 1000.0;
        restarter.join();
        int typed = 0;
        for (const Learner& l : people)
            typed += l.typed;
        // Let the outboxes drain.
        QDeadlineTimer drain(600000);
        int waiting = typed;
        while (!drain.hasExpired()) {
            app.processEvents(QEventLoop::AllEvents, 50);
            waiting = 0;
            for (const Learner& l : people)
                waiting += l.outbox->waiting(l.login);
            if (waiting == 0)
                break;
            QThread::msleep(100);
        }
        for (Learner& l : people) {
            if (!l.sync->state().error.isEmpty() && waiting > 0)
                std::fprintf(stderr, "  %s: %s\n", qPrintable(l.login), qPrintable(l.sync->state().error));
            l.sync->stop();
        }

        PgConnection pg(su);
        // The columns are read by position: 0 rows, 1 distinct attempts, 2 median, 3 99th
        // percentile, 4 maximum, 5 time between the first and the last arrival. Columns 2 to 5 are
        // in seconds.
        QSqlQuery q = pg.exec(QStringLiteral(
            "SELECT count(*), count(DISTINCT (login, uuid)), "
            "percentile_cont(0.5) WITHIN GROUP (ORDER BY extract(epoch FROM received_at - typed_at)), "
            "percentile_cont(0.99) WITHIN GROUP (ORDER BY extract(epoch FROM received_at - typed_at)), "
            "max(extract(epoch FROM received_at - typed_at)), "
            "extract(epoch FROM max(received_at) - min(received_at)) FROM clavora.sessions"));
        q.next();
        const int stored = q.value(0).toInt();
        // Away from the restart: typed before it, or more than 10 s after the server was back.
        QSqlQuery steady = pg.exec(
            QStringLiteral("SELECT count(*), "
                           "percentile_cont(0.5) WITHIN GROUP (ORDER BY extract(epoch FROM received_at - typed_at)), "
                           "percentile_cont(0.99) WITHIN GROUP (ORDER BY extract(epoch FROM received_at - typed_at)) "
                           "FROM clavora.sessions WHERE typed_at < ?::timestamptz OR typed_at > ?::timestamptz"),
            {restart_began.toString(Qt::ISODateWithMs), restart_ended.addSecs(10).toString(Qt::ISODateWithMs)});
        steady.next();
        const int distinct = q.value(1).toInt();
        const int keys = pg.value(QStringLiteral("SELECT count(*) FROM clavora.session_keys")).toInt();
        int short_learners = 0;
        QSqlQuery per = pg.exec(QStringLiteral("SELECT login, count(*) FROM clavora.sessions GROUP BY login"));
        QHash<QString, int> counts;
        while (per.next())
            counts.insert(per.value(0).toString(), per.value(1).toInt());
        // A learner with no rows counts as 0 here. Comparing one by one shows a shortfall that
        // another learner's surplus would hide in the totals.
        for (const Learner& l : people)
            short_learners += counts.value(l.login) != l.typed;
        // Attempts still in an outbox are late, not lost: 6000 typed, 5990 distinct on the server
        // and 10 waiting give 0.
        const int lost = typed - distinct - waiting;
        const int duplicated = stored - distinct;
        std::printf("  server restarted: %s (down %.1f s)\n", restarted.load() ? "yes" : "no", double(down_ms.load()) / 1000.0);
        std::printf("  attempts typed: %d in %.1f s (%.1f per second)\n", typed, typing_s, typed / typing_s);
        // The divisor is at least one second, so that a single arrival, or several bunched
        // together, does not give an absurd or infinite rate.
        std::printf("  sessions on the server: %d (%d key records), %.1f per second over %.1f s; "
                    "all in %.1f s from the first attempt\n",
                    stored, keys, stored / std::max(1.0, q.value(5).toDouble()), q.value(5).toDouble(),
                    clock.elapsed() / 1000.0);
        std::printf("  commit to server: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", q.value(2).toDouble() * 1000,
                    q.value(3).toDouble() * 1000, q.value(4).toDouble() * 1000);
        std::printf("  away from the restart (%d sessions): p50 %.1f ms, p99 %.1f ms\n", steady.value(0).toInt(),
                    steady.value(1).toDouble() * 1000, steady.value(2).toDouble() * 1000);
        std::printf("  lost: %d, duplicated: %d, learners whose count differs: %d, still waiting: %d\n", lost,
                    duplicated, short_learners, waiting);
        // Attempts still waiting when the ten minutes of draining run out fail the run too, even
        // if none is lost.
        code = lost == 0 && duplicated == 0 && short_learners == 0 && waiting == 0 ? 0 : 1;
    }
    // The state file is in work, which is removed when main returns, so the script must run before
    // that.
    run_script({QStringLiteral("stop"), state});
    return code;
}
