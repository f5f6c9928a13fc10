// The installed program: `cmake --install` into a temporary DESTDIR gives
// exactly the intended files, its desktop entry and AppStream metadata pass the
// freedesktop validators, and the installed `clavora`, started from there with a
// fresh HOME, reads its pictures and the German catalogue from its own prefix
// (watched with strace) and nothing from the build or source tree.
//
// Installs once and starts once: the whole check is one test.
#include "core/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <vector>

#include <signal.h>
#include <sys/types.h>

namespace clavora {
namespace {

const QString PREFIX = QStringLiteral("/usr");

struct Outcome {
    int exit_code = -1;
    QString output;
};

// Runs `program` to its end (two minutes at most), standard error merged into the output.
Outcome run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        r.output = program + QStringLiteral(": ") + p.errorString();
        return r;
    }
    r.output = QString::fromUtf8(p.readAll());
    r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// A tool of the developer set-up (scripts/install-deps.sh), or a failure that says so.
QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is missing: run scripts/install-deps.sh";
    return path;
}

// packaging/installed-files.txt with the application id filled in.
QSet<QString> intended_files()
{
    QFile f(QStringLiteral(CLAVORA_SOURCE_DIR "/packaging/installed-files.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> files;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString l = line.trimmed();
        if (!l.isEmpty() && !l.startsWith(u'#'))
            files.insert(QString(l).replace(QStringLiteral("{id}"), application_id()));
    }
    return files;
}

// Every file under `root`, as paths relative to it.
QSet<QString> files_under(const QString& root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

// The files that the traced processes opened successfully (strace -ff -z writes
// one trace per process and only the calls that succeeded).
QStringList opened_files(const QString& trace_dir)
{
    static const QRegularExpression open_call(QStringLiteral(R"re(open(?:at)?\((?:AT_FDCWD, )?"([^"]*)")re"));
    QStringList opened;
    for (const QFileInfo& trace : QDir(trace_dir).entryInfoList(QDir::Files)) {
        QFile f(trace.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QRegularExpressionMatch m = open_call.match(line);
            if (m.hasMatch())
                opened << QDir::cleanPath(m.captured(1));
        }
    }
    return opened;
}

// Ends the traced program itself: strace, when it is terminated, lets its
// tracees run on, and the program would outlive the test. With -ff every
// traced process and thread has a file "open.<id>".
std::vector<pid_t> traced_ids(const QString& trace_dir)
{
    std::vector<pid_t> ids;
    for (const QFileInfo& trace : QDir(trace_dir).entryInfoList(QDir::Files)) {
        bool ok = false;
        const long id = trace.suffix().toLong(&ok);
        if (ok && id > 0)
            ids.push_back(pid_t(id));
    }
    return ids;
}

void end_traced(const QString& trace_dir)
{
    for (const pid_t id : traced_ids(trace_dir))
        ::kill(id, SIGTERM);
}

// Whether a process still runs: there, and not a zombie waiting to be reaped.
bool running(pid_t id)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

TEST(InstalledProgram, InstallsItsFilesAndRunsFromItsOwnPrefix)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString destdir = tmp.filePath(QStringLiteral("stage"));
    const QString prefix = destdir + PREFIX;

    // Install into DESTDIR, as a package build does.
    QProcessEnvironment install_env = QProcessEnvironment::systemEnvironment();
    install_env.insert(QStringLiteral("DESTDIR"), destdir);
    const Outcome install =
        run(QStringLiteral(CLAVORA_CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(CLAVORA_BUILD_DIR), QStringLiteral("--prefix"), PREFIX},
            install_env);
    ASSERT_EQ(install.exit_code, 0) << install.output.toStdString();

    // Exactly the intended files, nothing outside the prefix.
    EXPECT_EQ(files_under(destdir), [] {
        QSet<QString> under_destdir;
        for (const QString& f : intended_files())
            under_destdir.insert(PREFIX.mid(1) + u'/' + f);
        return under_destdir;
    }());
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/clavora")).isExecutable());

    // The freedesktop validators accept the desktop entry and the metadata.
    const QString desktop =
        prefix + QStringLiteral("/share/applications/") + application_id() + QStringLiteral(".desktop");
    const Outcome desktop_check = run(tool("desktop-file-validate"), {desktop});
    EXPECT_EQ(desktop_check.exit_code, 0) << desktop_check.output.toStdString();
    EXPECT_TRUE(desktop_check.output.trimmed().isEmpty()) << desktop_check.output.toStdString();
    const QString metainfo =
        prefix + QStringLiteral("/share/metainfo/") + application_id() + QStringLiteral(".metainfo.xml");
    const Outcome metainfo_check =
        run(tool("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_EQ(metainfo_check.exit_code, 0) << metainfo_check.output.toStdString();

    // Start the installed program headless, German asked for by the environment,
    // with a fresh HOME and a working folder holding nothing of Clavora's.
    const QString strace = tool("strace");
    ASSERT_FALSE(strace.isEmpty());
    const QString home = tmp.filePath(QStringLiteral("home"));
    const QString cwd = tmp.filePath(QStringLiteral("cwd"));
    const QString traces = tmp.filePath(QStringLiteral("trace"));
    for (const QString& d : {home, cwd, traces})
        ASSERT_TRUE(QDir().mkpath(d));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(cwd);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(strace, {QStringLiteral("-ff"), QStringLiteral("-z"), QStringLiteral("-s"), QStringLiteral("4096"),
                           QStringLiteral("-e"), QStringLiteral("trace=open,openat"), QStringLiteral("-o"),
                           traces + QStringLiteral("/open"), prefix + QStringLiteral("/bin/clavora")});
    ASSERT_TRUE(program.waitForStarted());

    const QString resources = prefix + QStringLiteral("/share/clavora");
    const QStringList wanted{
        resources + QStringLiteral("/locale/de/LC_MESSAGES/clavora.mo"),
        resources + QStringLiteral("/data/quarnel_logo.png"),
    };
    // The catalogue is read first, the maker's logo when the sidebar is built; the
    // other pictures wait for the page that shows them (the cloud, for Cascade).
    QStringList opened;
    QElapsedTimer clock;
    clock.start();
    auto all_opened = [&] {
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString& w) { return opened.contains(w); });
    };
    while (!all_opened() && program.state() == QProcess::Running && clock.elapsed() < 60000) {
        program.waitForFinished(200);
        opened = opened_files(traces);
    }
    const bool still_running = program.state() == QProcess::Running;
    end_traced(traces);  // strace ends with it
    if (!program.waitForFinished(10000)) {
        program.terminate();
        program.waitForFinished(5000);
    }
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(10000);
    }
    opened = opened_files(traces);
    const std::string output = program.readAll().toStdString();
    // Nothing of the program is left running after the test.
    QElapsedTimer gone;
    gone.start();
    const std::vector<pid_t> ids = traced_ids(traces);
    const auto any_running = [&] { return std::any_of(ids.begin(), ids.end(), running); };
    while (any_running() && gone.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_FALSE(any_running());

    EXPECT_TRUE(still_running) << "the installed program ended by itself:\n" << output;
    for (const QString& w : wanted)
        EXPECT_TRUE(opened.contains(w)) << "not read: " << w.toStdString() << "\n" << output;
    // Nothing of the build or source tree: the installed program stands alone.
    for (const QString& f : opened) {
        EXPECT_FALSE(f.startsWith(QStringLiteral(CLAVORA_BUILD_DIR "/"))) << f.toStdString();
        EXPECT_FALSE(f.startsWith(QStringLiteral(CLAVORA_SOURCE_DIR "/"))) << f.toStdString();
    }
    // The report charts' plotting library waits for the first chart: its
    // plugin is where the installed program looks for it, and loads.
    for (const QString& f : opened)
        EXPECT_FALSE(f.contains(QStringLiteral("libQt6Charts"))) << "read at start-up: " << f.toStdString();
    EXPECT_EQ(installed_plugin_dir(prefix + QStringLiteral("/bin")), prefix + QStringLiteral("/lib/clavora"));
    QLibrary plot(prefix + QStringLiteral("/lib/clavora/clavora_plot"));
    EXPECT_NE(plot.resolve("clavora_plot_chart"), nullptr) << plot.errorString().toStdString();

    // The learner's folder was made in the fresh HOME, as always.
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/.local/share/Clavora/lessons")).isDir());
}

}  // namespace
}  // namespace clavora
