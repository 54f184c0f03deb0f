#pragma once

#include "audio/audiooutput.h"
#include "audio/audioplayer.h"
#include "library/soundoptions.h"
#include "board/playingmarks.h"

#include <QObject>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Music;
class Store;

// Plays the board's sounds and keeps its playing marks (the records a tile
// shows as playing, by id) true to what is heard. A record is marked as soon
// as it is asked for (a caller of play() marks it through marks()); the file
// is then opened and decoded off the window's thread, and the new
// sound starts only once it is ready, so a file that cannot be played leaves
// the earlier sounds, and their marks, as they were.
//
// A sound either replaces everything that plays (a plain press: the last
// press wins) or joins it on top (Ctrl+click, Shift+hotkey), up to the
// output's limit, the oldest making room. Each sound remembers the records it
// was marked for, so its end clears its own marks with its own lines; Stop
// clears them all.
class BoardPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player is owned by the application")

    // The player of the last sound that started; stays after it ends.
    Q_PROPERTY(AudioPlayer *player READ player NOTIFY playerChanged)
    // How far the newest playing sound is, from what the device has really
    // been given; seconds, and as "mm:ss". Read while something plays, at
    // most once a display frame; back to 0 / "00:00" when nothing plays.
    // duration is 0 when the sound's length is not known.
    Q_PROPERTY(double current READ current NOTIFY progressChanged)
    Q_PROPERTY(double duration READ duration NOTIFY progressChanged)
    Q_PROPERTY(QString currentTime READ currentTime NOTIFY progressChanged)
    Q_PROPERTY(QString durationTime READ durationTime NOTIFY progressChanged)
    // The time left, as a tile shows it ("-0:03"); empty when not known.
    Q_PROPERTY(QString remainingTime READ remainingTime NOTIFY progressChanged)
    // The record the newest playing sound was started for (empty if none).
    Q_PROPERTY(QString currentId READ currentId NOTIFY progressChanged)
    // How far every playing sound is, by the record it was started for:
    // id → { fraction: 0…1, timeLeft: "-0:03" }, for sounds whose length is
    // known; a record played twice shows its newest. Empty when nothing plays.
    Q_PROPERTY(QVariantMap progressById READ progressById NOTIFY progressChanged)
    // Whether the editor's preview plays.
    Q_PROPERTY(bool previewing READ previewing NOTIFY previewingChanged)
    // Whether everything that plays is paused (held where it is, silent).
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    // Whether any record carries the playing mark: something can be stopped.
    Q_PROPERTY(bool anyPlaying READ anyPlaying NOTIFY anyPlayingChanged)

public:
    // The gain to play a file at (1 leaves its samples as they are).
    using GainLookup = std::function<float(const QString &path)>;

    // Plays through the given output device.
    BoardPlayer(Store &store, QString resourcesPath, AudioOutput &output, QObject *parent = nullptr);
    // The same, each sound at the gain gainFor gives its file.
    BoardPlayer(Store &store, QString resourcesPath, AudioOutput &output, GainLookup gainFor,
             QObject *parent = nullptr);
    // Opens an output device of its own.
    BoardPlayer(Store &store, QString resourcesPath, QObject *parent = nullptr);
    ~BoardPlayer() override;

    // Plays the file a record names: its stored path if a file is there,
    // otherwise that name inside the resources' Sound folder. Returns at
    // once; started() or failed() follows.
    Q_INVOKABLE void play(const QString &src);
    // Clears every playing mark and silences every sound (and those still
    // being opened).
    Q_INVOKABLE void stop();
    // For a click on a tile: marks the record with that id, then plays it in
    // place of what plays.
    Q_INVOKABLE void playMusic(const QString &id);
    // Ctrl+click, Shift+hotkey: marks the record too and plays it on top of
    // what plays.
    Q_INVOKABLE void playMusicOnTop(const QString &id);
    // Pauses or resumes every sound of the board (a preview goes on). A new
    // sound, or Stop, resumes.
    void setPaused(bool paused);
    Q_INVOKABLE void togglePause() { setPaused(!paused()); }
    bool paused() const { return m_output.isPaused(); }

    // Each sound's options by record id (those without play as they are);
    // the board reads them from the library, the editor sets a sound's
    // after saving them.
    void setSoundOptions(QHash<QString, SoundOptions> options);
    void setOptionsOf(const QString &id, const SoundOptions &options);
    SoundOptions optionsOf(const QString &id) const { return m_options.value(id); }
    // "再按一次停止" for every sound, whatever its own options say.
    void setPressAgainStopsAll(bool on) { m_pressAgainStopsAll = on; }

    // The same for a record already looked up (a hotkey's).
    void playRecord(const Music &music, AudioOutput::Start how);
    // Decodes the built-in sounds and those with a hotkey into memory in the
    // background, so that their first press starts from memory too.
    Q_INVOKABLE void warmCache();

    // The editor's preview: plays the file a record names (as play() finds
    // it) shaped by options that are not saved, to the user's output only:
    // never to the call, never marking a tile, without console lines. A new
    // preview replaces the last; the board's own sounds go on.
    void preview(const QString &src, const SoundOptions &options);
    Q_INVOKABLE void stopPreview();
    bool previewing() const { return m_preview != nullptr; }

    QString resolvedPath(const QString &src) const;

    AudioPlayer *player() const { return m_newest; }
    // The sound asked for last, while its file is still being opened.
    AudioPlayer *pendingPlayer() const;
    // The players of the sounds that play now, oldest first.
    QList<AudioPlayer *> playingPlayers() const;

    double current() const { return m_current; }
    double duration() const { return m_duration; }
    QString currentTime() const { return clockText(m_current); }
    QString durationTime() const { return clockText(m_duration); }
    QString remainingTime() const;
    QString currentId() const { return m_currentId; }
    QVariantMap progressById() const { return m_progressById; }
    // The time left as a tile shows it ("-0:03", rounded up); empty when the
    // length is not known.
    static QString timeLeftText(double current, double duration);
    // Reads the newest sound's position now (the display-rate timer does).
    void updateProgress();
    // "mm:ss" of whole seconds.
    static QString clockText(double seconds);

    AudioOutput &output() { return m_output; }

    // The records marked as playing.
    PlayingMarks &marks() { return m_marks; }
    const QSet<QString> &playingIds() const { return m_marks.ids(); }
    Q_INVOKABLE [[nodiscard]] bool isMarkedPlaying(const QString &id) const
    {
        return m_marks.contains(id);
    }
    bool anyPlaying() const { return m_marks.any(); }

signals:
    void playerChanged();
    void progressChanged();
    // What happened, for whoever wants to follow playback.
    void started(const QString &src);
    void failed(const QString &src, const QString &reason);
    void finished(const QString &src);
    void stopped();
    void previewingChanged();
    // A sound now starts somewhere else: what warm-up keeps of it changes.
    void startPointChanged(const QString &id);
    void pausedChanged();
    void anyPlayingChanged();

private:
    // A sound that plays, or is being opened to play.
    struct Sound
    {
        std::unique_ptr<AudioPlayer> player;
        QString src;
        QString id; // the record it was pressed for; empty when played by path
        AudioOutput::Start how = AudioOutput::Start::Replace;
        QSet<QString> marks; // while playing: the records it holds marked
        quint64 order = 0;   // when it was asked for: later presses have larger numbers
    };

    void request(const QString &src, AudioOutput::Start how, const QString &id);
    // A press on a sound that plays and stops when pressed again (a loop
    // too) stops it; true when it did.
    bool stoppedByPressAgain(const QString &id);
    void stopSound(const QString &id);
    // Takes the sound a player plays out of the list; nullopt when it is not there.
    static std::optional<Sound> takeSound(std::vector<Sound> &sounds, const AudioPlayer *player);
    void reportSilentOutput();
    void onReady(AudioPlayer *player);
    void onFailed(AudioPlayer *player, const QString &reason);
    void onFinished(AudioPlayer *player);
    void supersedePending();
    void dropSuperseded(AudioPlayer *player);
    void retire(std::unique_ptr<AudioPlayer> player);
    // The records still held by a sound that plays or is being opened,
    // other than the one given.
    QSet<QString> heldMarks(const AudioPlayer *except = nullptr) const;
    void setNewest(AudioPlayer *player);
    // Prints a line for each record that lost its mark, in library order.
    void sayUnmarked(const QSet<QString> &ids, const QString &what) const;

    Store &m_store;
    const QString m_resourcesPath;
    std::unique_ptr<AudioOutput> m_ownOutput;
    AudioOutput &m_output;
    std::vector<Sound> m_playing; // oldest first
    std::vector<Sound> m_pending; // in the order they were asked for
    // The newest sound's player once it has ended, kept for player().
    std::unique_ptr<AudioPlayer> m_ended;
    AudioPlayer *m_newest = nullptr;
    quint64 m_requests = 0;
    // Sounds asked for before a later plain press and still being opened:
    // they never play, but a failure is still reported.
    std::vector<std::unique_ptr<AudioPlayer>> m_superseded;

    QTimer m_progressTimer;
    double m_current = 0.0;
    double m_duration = 0.0;
    QString m_currentId;
    QVariantMap m_progressById;
    GainLookup m_gainFor;
    std::unique_ptr<AudioPlayer> m_preview;
    QHash<QString, SoundOptions> m_options;
    bool m_pressAgainStopsAll = false;
    PlayingMarks m_marks;
};
