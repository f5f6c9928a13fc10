// The key sounds of the practice page, heard for real. The page takes real key
// events on its input field; a PulseAudio server of the test's own (one null
// sink, in a private runtime folder, so parallel runs never meet) plays them,
// and parec records the sink's monitor. The sounds themselves are the files of
// data/, checked here for their format.

#include "practice_fixture.h"

#include "ui/practice/key_sound.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace clavora::testing {
namespace {

constexpr int RATE = 44100;
constexpr int SILENCE = 16;  // the null sink gives exact zeros; a played key reaches thousands

using Samples = std::vector<std::int16_t>;

int peak(const Samples& s)
{
    int p = 0;
    for (std::int16_t x : s)
        p = std::max(p, std::abs(int(x)));
    return p;
}

// Sign changes per second between the first and last sample louder than a
// tenth of the peak: high for the click, low for the low tone.
double zero_crossing_rate(const Samples& s)
{
    const int loud = peak(s) / 10;
    const auto first = std::find_if(s.begin(), s.end(), [&](std::int16_t x) { return std::abs(int(x)) > loud; });
    const auto last = std::find_if(s.rbegin(), s.rend(), [&](std::int16_t x) { return std::abs(int(x)) > loud; }).base();
    if (last - first < 2)
        return 0;
    int changes = 0;
    for (auto it = first + 1; it != last; ++it)
        changes += (*(it - 1) < 0) != (*it < 0);
    return changes * double(RATE) / double(last - first);
}

TEST(KeySoundChoice, FollowsTheSettingAndTheKey)
{
    const struct {
        bool on, correct;
        std::optional<KeySoundKind> sound;
    } cases[] = {
        {false, true, std::nullopt},
        {false, false, std::nullopt},
        {true, true, KeySoundKind::Click},
        {true, false, KeySoundKind::LowTone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key_sound_for(c.on, c.correct), c.sound) << "on " << c.on << ", correct " << c.correct;
}

// The delivered files: 16-bit PCM mono at 44.1 or 48 kHz, a few tens of
// milliseconds of sound that rises and dies away (no crackle), then silence
// up to some half second (the PulseAudio output of Qt Multimedia cuts a sound
// that ends less than about 145 ms before its file).
TEST(KeySoundFiles, AreShortSoftMonoPcm)
{
    for (const char* name : {KEY_CLICK_FILE, KEY_ERROR_FILE}) {
        SCOPED_TRACE(name);
        QFile f(QStringLiteral(CLAVORA_SOURCE_DIR "/data/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        ASSERT_GE(b.size(), 44);
        const auto u16 = [&](int at) { return int(std::uint8_t(b[at])) | int(std::uint8_t(b[at + 1])) << 8; };
        const auto u32 = [&](int at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
        EXPECT_EQ(b.left(4), "RIFF");
        EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(u16(20), 1) << "PCM";
        EXPECT_EQ(u16(22), 1) << "mono";
        const std::uint32_t rate = u32(24);
        EXPECT_TRUE(rate == 44100 || rate == 48000) << rate;
        EXPECT_EQ(u16(34), 16) << "bits per sample";
        ASSERT_EQ(b.mid(36, 4), "data");
        const std::uint32_t bytes = u32(40);
        ASSERT_EQ(qsizetype(44 + bytes), b.size());
        Samples s(bytes / 2);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = std::int16_t(u16(44 + 2 * int(i)));
        const double file_ms = 1000.0 * double(s.size()) / rate;
        EXPECT_GE(file_ms, 300);
        EXPECT_LE(file_ms, 600);
        const int top = peak(s);
        EXPECT_GT(top, 8000) << "audible";
        EXPECT_LT(top, 32000) << "no clipping";
        const auto audible = [&](std::int16_t x) { return std::abs(int(x)) > top / 100; };
        const auto begin = std::find_if(s.begin(), s.end(), audible);
        const auto end = std::find_if(s.rbegin(), s.rend(), audible).base();
        const double sound_ms = 1000.0 * double(end - begin) / rate;
        EXPECT_GE(sound_ms, 15);
        EXPECT_LE(sound_ms, 150);
        EXPECT_LE(std::abs(int(s.front())), 64);
        EXPECT_EQ(s.back(), 0);
        // The first and the last half millisecond of the sound stay well under its
        // peak: it fades in and out instead of starting or stopping on a step.
        const int ms = int(rate / 2000);
        EXPECT_LT(peak(Samples(begin, begin + ms)), top / 2);
        EXPECT_LT(peak(Samples(end - ms, end)), top / 2);
    }
}

// ---------------------------------------------------------------------------
// A PulseAudio server of this process: one null sink named clavora_test.

class NullSinkServer {
public:
    ~NullSinkServer()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(3000))
                daemon_.kill();
            daemon_.waitForFinished(1000);
        }
    }

    // Empty when the server answers; else why it could not start.
    QString start()
    {
        if (!dir_.isValid())
            return QStringLiteral("no temporary folder");
        for (const char* program : {"pulseaudio", "pactl", "parec"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QString::fromLatin1(program) + u" is not installed (scripts/install-deps.sh installs it)";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        daemon_.setProcessEnvironment(env);
        daemon_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=no"),
                       QStringLiteral("--log-target=stderr"),
                       QStringLiteral("--load=module-null-sink sink_name=clavora_test norewinds=1"),
                       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket()});
        if (!daemon_.waitForStarted(5000))
            return u"pulseaudio did not start: " + daemon_.errorString();
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (daemon_.state() == QProcess::NotRunning)
                return u"pulseaudio stopped: " + QString::fromLocal8Bit(daemon_.readAllStandardError());
            QProcess info;
            info.setProcessEnvironment(client_environment());
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (info.waitForFinished(3000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0)
                return {};
            QThread::msleep(50);
        }
        return u"pulseaudio does not answer: " + QString::fromLocal8Bit(daemon_.readAllStandardError());
    }

    QString server() const { return u"unix:" + socket(); }
    // The playback streams open on the server (one line each), or an error
    // line when pactl cannot tell.
    QStringList playback_streams() const
    {
        QProcess list;
        list.setProcessEnvironment(client_environment());
        list.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!list.waitForFinished(3000) || list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0)
            return {QStringLiteral("pactl failed")};
        return QString::fromLocal8Bit(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    QProcessEnvironment client_environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server());
        return env;
    }

private:
    QString socket() const { return dir_.filePath(QStringLiteral("native")); }

    QTemporaryDir dir_;
    QProcess daemon_;
};

// parec on the sink's monitor: 16-bit mono samples at RATE, read as they come.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const NullSinkServer& server)
    {
        parec_.setProcessEnvironment(server.client_environment());
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("-d"), QStringLiteral("clavora_test.monitor"), QStringLiteral("--raw"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(RATE),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=50")});
    }
    ~MonitorRecorder()
    {
        parec_.kill();
        parec_.waitForFinished(1000);
    }

    // Lets the program run and takes what parec delivered, until `done` or 5 s.
    bool run_until(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(5000);
        while (!done()) {
            if (deadline.hasExpired() || parec_.state() == QProcess::NotRunning)
                return false;
            QApplication::processEvents();
            parec_.waitForReadyRead(10);
            bytes_ += parec_.readAllStandardOutput();
        }
        return true;
    }
    std::size_t recorded() const { return std::size_t(bytes_.size() / 2); }
    std::int16_t sample(std::size_t i) const
    {
        return std::int16_t(std::uint8_t(bytes_[qsizetype(2 * i)]) | std::uint8_t(bytes_[qsizetype(2 * i + 1)]) << 8);
    }
    Samples samples(std::size_t from, std::size_t to) const
    {
        Samples s;
        for (std::size_t i = from; i < std::min(to, recorded()); ++i)
            s.push_back(sample(i));
        return s;
    }
    // The first sound recorded from sample `from` on, with a quarter of a
    // second of what follows; empty when none comes within 5 s.
    Samples next_sound(std::size_t from)
    {
        std::size_t start = from;
        const bool heard = run_until([&] {
            for (; start < recorded(); ++start)
                if (std::abs(int(sample(start))) > SILENCE)
                    return true;
            return false;
        });
        if (!heard || !run_until([&] { return recorded() >= start + RATE / 4; }))
            return {};
        return samples(start, start + RATE / 4);
    }

private:
    QProcess parec_;
    QByteArray bytes_;
};

// Whether a test of this process connected Qt Multimedia to a server: its
// audio connection then lasts as long as the process.
bool audio_connected_here = false;

class KeySoundHeard : public PracticeTest {
protected:
    static void SetUpTestSuite()
    {
        server_ = new NullSinkServer;
        why_not_ = server_->start();
        if (why_not_.isEmpty()) {
            qputenv("PULSE_SERVER", server_->server().toLocal8Bit());
            audio_connected_here = true;
        }
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        PracticeTest::SetUp();
        // The program finds its sounds in the current folder too: here, the source tree's.
        old_cwd_ = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(CLAVORA_SOURCE_DIR "/data"));
        if (!why_not_.isEmpty())
            GTEST_SKIP() << "no audio server on this machine: " << why_not_.toStdString();
        recorder_ = std::make_unique<MonitorRecorder>(*server_);
        // The recording runs: a tenth of a second of the sink's silence came through.
        ASSERT_TRUE(recorder_->run_until([this] { return recorder_->recorded() >= RATE / 10; }))
            << "parec records nothing from the null sink";
    }
    void TearDown() override
    {
        recorder_.reset();
        QDir::setCurrent(old_cwd_);
        PracticeTest::TearDown();
    }

    PracticeFrame& page(bool sound_on)
    {
        EXPECT_TRUE(app_->settings().set_key_sound(sound_on));
        PracticeFrame& f = make(QStringLiteral("free"));
        f.set_text(QStringLiteral("abcdef"));
        settle();
        return f;
    }
    KeySound* key_sound() const { return frame_->findChild<KeySound*>(); }

    static inline NullSinkServer* server_ = nullptr;
    static inline QString why_not_;
    std::unique_ptr<MonitorRecorder> recorder_;
    QString old_cwd_;
};

TEST_F(KeySoundHeard, RightKeyClicksAndWrongKeyGivesTheLowTone)
{
    PracticeFrame& f = page(true);
    QTest::keyClick(f.input_entry(), 'a');
    const Samples click = recorder_->next_sound(0);
    ASSERT_FALSE(click.empty()) << "no sound after a right key";
    EXPECT_GT(peak(click), 2000);

    const std::size_t after_click = recorder_->recorded();
    QTest::keyClick(f.input_entry(), 'x');
    const Samples tone = recorder_->next_sound(after_click);
    ASSERT_FALSE(tone.empty()) << "no sound after a wrong key";
    EXPECT_GT(peak(tone), 2000);
    // The click is bright (some 4,800 sign changes a second), the tone low (some 440).
    EXPECT_GT(zero_crossing_rate(click), 3 * zero_crossing_rate(tone))
        << zero_crossing_rate(click) << " vs " << zero_crossing_rate(tone);
    EXPECT_FALSE(key_sound()->silent());
}

// The sound starts only once the window has painted the key.
TEST_F(KeySoundHeard, PlaysAfterTheKeyIsPainted)
{
    PracticeFrame& f = page(true);
    // Each key, the first paint of the text after it, each sound.
    QStringList events;
    bool awaiting_paint = false;
    PaintProbe probe(host_.get(), [&](QWidget* w, const QPaintEvent&) {
        if (awaiting_paint && w == f.text_view()->canvas()) {
            events << QStringLiteral("paint");
            awaiting_paint = false;
        }
    });
    QObject::connect(key_sound(), &KeySound::played, host_.get(), [&](KeySoundKind kind) {
        events << (kind == KeySoundKind::Click ? QStringLiteral("click") : QStringLiteral("tone"));
    });
    for (char key : {'a', 'b', 'x'}) {
        events << QString(QLatin1Char(key));
        awaiting_paint = true;
        QTest::keyClick(f.input_entry(), key);
        ASSERT_TRUE(recorder_->run_until([&] { return events.last() == u"click" || events.last() == u"tone"; }))
            << events.join(u' ').toStdString();
    }
    EXPECT_EQ(events.join(u' '), QStringLiteral("a paint click b paint click x paint tone"));
}

// A silence closes the audio streams (the program then rests); the next key
// makes them anew and is heard, and so is a wrong key after another silence.
TEST_F(KeySoundHeard, SilenceClosesTheStreamsAndTheNextKeyIsHeard)
{
    PracticeFrame& f = page(true);
    ASSERT_NE(key_sound(), nullptr);
    QTest::keyClick(f.input_entry(), 'a');
    ASSERT_FALSE(recorder_->next_sound(0).empty()) << "no sound after the first key";
    // Within the program's own delay the streams stay open for the next key.
    EXPECT_FALSE(server_->playback_streams().isEmpty()) << "no stream open right after a sound";
    EXPECT_EQ(key_sound()->releases(), 0);
    // From here a short silence is enough.
    key_sound()->set_release_delay(300);

    // Releases counted before the key whose silence is awaited.
    int releases = 0;
    for (char key : {'b', 'x'}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(recorder_->run_until([&] { return key_sound()->releases() > releases; }))
            << "the voices still play after the silence";
        releases = key_sound()->releases();
        EXPECT_TRUE(recorder_->run_until([&] { return server_->playback_streams().isEmpty(); }))
            << server_->playback_streams().join(u'\n').toStdString();

        const std::size_t from = recorder_->recorded();
        QTest::keyClick(f.input_entry(), key);
        const Samples sound = recorder_->next_sound(from);
        ASSERT_FALSE(sound.empty()) << "no sound after the key that follows the silence";
        EXPECT_GT(peak(sound), 2000);
    }
    EXPECT_FALSE(key_sound()->silent());
    EXPECT_EQ(frame_->exercise().current_pos(), 3u);
}

TEST_F(KeySoundHeard, SoundOffIsSilentAndLoadsNothing)
{
    page(false);
    const std::size_t from = recorder_->recorded();
    type("ax");
    // Half a second of the sink's output after the keys: long past any sound.
    ASSERT_TRUE(recorder_->run_until([&] { return recorder_->recorded() >= from + RATE / 2; }));
    EXPECT_LE(peak(recorder_->samples(from, recorder_->recorded())), SILENCE);
    EXPECT_FALSE(key_sound()->loaded());

    // The same recording hears the next key once the sound is on.
    ASSERT_TRUE(app_->settings().set_key_sound(true));
    const std::size_t on = recorder_->recorded();
    type("b");
    EXPECT_FALSE(recorder_->next_sound(on).empty()) << "the recording hears no played key";
}

// Without its files (a folder where they are not), the program types on in silence and says so once.
TEST_F(KeySoundHeard, MissingFileSilencesTheSoundWithOneLine)
{
    QDir::setCurrent(home_.path());
    page(true);
    capture_stdout();
    const std::size_t from = recorder_->recorded();
    type("ab");
    // The sound finds its file missing at the first key; then half a second of
    // the sink's output. The recording alone is no clock: a loaded machine
    // hands it over in large pieces, possibly before the first key is played.
    const bool found_out = recorder_->run_until([&] { return key_sound() && key_sound()->silent(); });
    const std::size_t after = recorder_->recorded();
    const bool recorded = recorder_->run_until([&] { return recorder_->recorded() >= after + RATE / 2; });
    const QStringList sound_lines =
        QString::fromStdString(captured_stdout()).split(u'\n').filter(QStringLiteral("[son]"));
    ASSERT_TRUE(found_out);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(sound_lines, QStringList{QStringLiteral("[son] clic.wav introuvable : les sons des touches sont coupés")});
    EXPECT_TRUE(key_sound()->silent());
    EXPECT_LE(peak(recorder_->samples(from, recorder_->recorded())), SILENCE);
    EXPECT_EQ(frame_->exercise().current_pos(), 2u);
}

// ---------------------------------------------------------------------------
// No audio server at all: typing goes on, silently, with one console line.

class KeySoundNoDevice : public PracticeTest {
protected:
    static void SetUpTestSuite()
    {
        // A server address where nothing listens, and no server started on demand.
        qputenv("PULSE_SERVER", QByteArray("unix:") + nowhere_.filePath(QStringLiteral("none")).toLocal8Bit());
        QFile conf(nowhere_.filePath(QStringLiteral("client.conf")));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("autospawn = no\n");
        qputenv("PULSE_CLIENTCONFIG", conf.fileName().toLocal8Bit());
    }
    static inline QTemporaryDir nowhere_;
};

TEST_F(KeySoundNoDevice, TypingGoesOnSilentlyWithOneLine)
{
    if (audio_connected_here)
        GTEST_SKIP() << "Qt Multimedia is connected to the test's audio server for the rest of this process: "
                        "run this test alone (ctest runs each test in a process of its own)";
    ASSERT_TRUE(app_->settings().set_key_sound(true));
    PracticeFrame& f = make(QStringLiteral("free"));
    f.set_text(QStringLiteral("abcdef"));
    settle();
    capture_stdout();
    for (char key : {'a', 'x', 'c'}) {
        QTest::keyClick(f.input_entry(), key);
        settle();
    }
    // The program's one line about the sound, among its other console lines.
    const QStringList sound_lines = QString::fromStdString(captured_stdout()).split(u'\n').filter(QStringLiteral("[son]"));
    EXPECT_EQ(sound_lines, QStringList{QStringLiteral("[son] aucun périphérique audio : les sons des touches sont coupés")});
    ASSERT_NE(f.findChild<KeySound*>(), nullptr);
    EXPECT_TRUE(f.findChild<KeySound*>()->silent());
    // The keys went through and are drawn.
    EXPECT_GT(f.exercise().current_pos(), 0u);
    EXPECT_EQ(drawn_fills(), expected_fills());
}

}  // namespace
}  // namespace clavora::testing
