#include "ui/practice/key_sound.h"

#include "ui/shell/maker_logo.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <iostream>
#include <string>

namespace clavora {

namespace {

QEvent::Type play_event_type()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Voices per sound: a voice stays busy some 0.35 s after it starts (the
// file's half second less what the output buffers ahead), so six keep up with
// 17 keys a second; a faster key restarts the voice started longest ago.
constexpr int VOICES = 6;

// The sounds are off for the whole run once one player has found out why: one line is enough.
bool silence_told = false;

// The voice to start: a silent one, else the one started longest ago (the first).
QSoundEffect* free_voice(std::vector<QSoundEffect*>& voices)
{
    const auto idle = std::find_if(voices.begin(), voices.end(), [](QSoundEffect* v) { return !v->isPlaying(); });
    QSoundEffect* voice = idle != voices.end() ? *idle : voices.front();
    // Kept in the order they were started, the latest last.
    voices.erase(std::find(voices.begin(), voices.end(), voice));
    voices.push_back(voice);
    return voice;
}

QString find_sound_file(const QStringList& dirs, const char* name)
{
    for (const QString& dir : dirs) {
        const QFileInfo info(QDir(dir).filePath(QString::fromLatin1(name)));
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

}  // namespace

std::optional<KeySoundKind> key_sound_for(bool key_sound_on, bool correct)
{
    if (!key_sound_on)
        return std::nullopt;
    return correct ? KeySoundKind::Click : KeySoundKind::LowTone;
}

KeySound::KeySound(QObject* parent) : QObject(parent)
{
    release_timer_.setSingleShot(true);
    release_timer_.setInterval(KEY_SOUND_RELEASE_MS);
    connect(&release_timer_, &QTimer::timeout, this, &KeySound::release_);
}

void KeySound::play(KeySoundKind kind)
{
    if (silent_)
        return;
    pending_[std::size_t(kind)] = true;
    if (play_scheduled_)
        return;
    play_scheduled_ = true;
    // First hop: behind the text view's redraw, queued earlier in this turn,
    // which asks for the paint. Second hop: a posted event of the paint
    // request's low priority, so it comes after the paint.
    QMetaObject::invokeMethod(
        this,
        [this] { QCoreApplication::postEvent(this, new QEvent(play_event_type()), Qt::LowEventPriority); },
        Qt::QueuedConnection);
}

void KeySound::customEvent(QEvent* event)
{
    if (event->type() != play_event_type())
        return QObject::customEvent(event);
    play_scheduled_ = false;
    if (!loaded_)
        load_();
    for (std::size_t k = 0; k < voices_.size(); ++k) {
        if (pending_[k] && !silent_ && !voices_[k].empty()) {
            free_voice(voices_[k])->play();
            emit played(KeySoundKind(k));
        }
        pending_[k] = false;
    }
    if (!silent_)
        release_timer_.start();
}

void KeySound::release_()
{
    // A sound asked for in this very turn restarts the wait when it plays.
    if (play_scheduled_ || silent_)
        return;
    // A stopped voice closes its audio stream and keeps its decoded samples:
    // the next play() opens a stream again, with nothing to read or decode.
    for (const std::vector<QSoundEffect*>& voices : voices_)
        for (QSoundEffect* voice : voices)
            voice->stop();
    ++releases_;
}

void KeySound::load_()
{
    loaded_ = true;
    if (QMediaDevices::audioOutputs().isEmpty())
        return go_silent_("aucun périphérique audio");
    const QStringList dirs = logo_search_dirs(QCoreApplication::applicationDirPath(), QDir::currentPath());
    const std::array<const char*, 2> files{KEY_CLICK_FILE, KEY_ERROR_FILE};
    for (std::size_t k = 0; k < files.size(); ++k) {
        const QString path = find_sound_file(dirs, files[k]);
        if (path.isEmpty())
            return go_silent_(std::string(files[k]) + " introuvable");
        for (int v = 0; v < VOICES; ++v) {
            auto* voice = new QSoundEffect(this);
            connect(voice, &QSoundEffect::statusChanged, this, [this, voice, name = files[k]] {
                if (voice->status() == QSoundEffect::Error)
                    go_silent_(std::string(name) + " ne peut pas être joué");
            });
            // The voices of one file share its decoded samples.
            voice->setSource(QUrl::fromLocalFile(path));
            voices_[k].push_back(voice);
        }
    }
}

void KeySound::go_silent_(const std::string& reason)
{
    if (silent_)
        return;
    silent_ = true;
    for (const std::vector<QSoundEffect*>& voices : voices_)
        for (QSoundEffect* voice : voices)
            voice->stop();
    if (!silence_told) {
        silence_told = true;
        std::cout << "[son] " << reason << " : les sons des touches sont coupés" << std::endl;
    }
}

}  // namespace clavora
