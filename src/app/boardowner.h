#pragma once

#include "library/store.h"
#include "board/boardplayer.h"
#include "board/boardstate.h"
#include "board/tileactions.h"
#include "board/globalhotkeys.h"
#include "app/settings.h"
#include "app/theme.h"
#include "views/searchindex.h"
#include "views/musicdraft.h"
#include "views/musicpagemodel.h"
#include "views/musicsearchmodel.h"
#include "views/notices.h"
#include "views/devicelistmodel.h"
#include "views/soundimport.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;
class SQLiteHelper;
class AudioOutput;
class KeyMonitor;
class BoardControl;
class CallTap;
class PulseControl;
class OutputRecovery;
class BackgroundQueue;
class SoundHealth;
class Leveler;
class SoundOptionsTable;
class Waveforms;

// Owns the application-wide objects, builds each with its collaborators and
// makes them reachable from every window as the QML singleton `Board`. The
// owner object of the application: it lives in src/app because it sees every
// layer.
class BoardOwner : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Board)
    QML_SINGLETON

    Q_PROPERTY(Store *store READ store CONSTANT)
    // Edit mode and the cut sound.
    Q_PROPERTY(BoardState *state READ state CONSTANT)
    Q_PROPERTY(BoardPlayer *player READ player CONSTANT)
    Q_PROPERTY(TileActions *tileActions READ tileActions CONSTANT)
    Q_PROPERTY(SearchIndex *searchIndex READ searchIndex CONSTANT)
    Q_PROPERTY(QStringList categoryNames READ categoryNames CONSTANT)
    Q_PROPERTY(Settings *settings READ settings CONSTANT)
    // The light or dark look every window is drawn in.
    Q_PROPERTY(Theme *theme READ theme CONSTANT)
    Q_PROPERTY(GlobalHotkeys *globalHotkeys READ globalHotkeys CONSTANT)
    // The audio server's playback devices ("系统默认" first) and capture
    // devices ("无" first), for the settings' lists.
    Q_PROPERTY(DeviceListModel *outputDevices READ outputDevices CONSTANT)
    Q_PROPERTY(DeviceListModel *microphones READ microphones CONSTANT)
    // Whether the virtual microphone can be switched on; when not, why.
    Q_PROPERTY(bool virtualMicAvailable READ virtualMicAvailable NOTIFY audioServerChanged)
    Q_PROPERTY(QString virtualMicProblem READ virtualMicProblem NOTIFY audioServerChanged)
    // While sounds play unheard: "没有可用的音频设备" and why; empty while
    // they are heard.
    Q_PROPERTY(QString outputProblem READ outputProblem NOTIFY outputProblemChanged)

public:
    // documentsPath: where the working library lives; resourcesPath: the
    // application's data folder (seed library and built-in sounds);
    // settingsPath: the settings file. Global hotkeys use whatever the
    // running platform offers.
    BoardOwner(const QString &documentsPath, const QString &resourcesPath,
               const QString &settingsPath = Settings::defaultFilePath(), QObject *parent = nullptr);
    // On a library whose start-up has been checked (SQLiteHelper::prepare).
    BoardOwner(std::unique_ptr<SQLiteHelper> library, const QString &resourcesPath,
               const QString &settingsPath = Settings::defaultFilePath(), QObject *parent = nullptr);
    ~BoardOwner() override;

    // <executable's folder>/../share/vornelle
    static QString defaultResourcesPath();
    // The application's own data folder; empty when the platform has none.
    static QString defaultDocumentsPath();

    // The instance QML sees; set before any QML engine loads the module.
    static void setInstance(BoardOwner *board);
    static BoardOwner *create(QQmlEngine *, QJSEngine *);

    // Loads the decoding module on a background thread and opens the output
    // device. The application calls this once its first frame is on screen,
    // so that neither delays the window; without the call the first sound
    // does both. A second later it starts warming the sound cache and
    // making the titles' search keys.
    void preparePlayback();

    Store *store() const { return m_store.get(); }
    BoardState *state() const { return m_state.get(); }
    BoardPlayer *player() const { return m_player.get(); }
    TileActions *tileActions() const { return m_tileActions.get(); }
    Settings *settings() const { return m_settings.get(); }
    Theme *theme() const { return m_theme.get(); }
    GlobalHotkeys *globalHotkeys() const { return m_globalHotkeys.get(); }
    BoardControl *control() const { return m_control.get(); }
    SearchIndex *searchIndex() const { return m_searchIndex.get(); }
    Leveler *leveler() const { return m_leveler.get(); }
    // Where each sound's options are kept (the editor saves them there, and
    // tells the player).
    SoundOptionsTable *soundOptions() const { return m_soundOptions.get(); }
    SoundHealth *soundHealth() const { return m_soundHealth.get(); }
    QStringList categoryNames() const;
    DeviceListModel *outputDevices() const { return m_outputDevices.get(); }
    DeviceListModel *microphones() const { return m_microphones.get(); }
    bool virtualMicAvailable() const;
    QString virtualMicProblem() const;
    QString outputProblem() const;

    // What each window, page or sheet keeps for itself, made here with its
    // collaborators and owned by the item that asks (owner), so QML never
    // has to hand them the store.
    // (Proxy models are handed over as QObject: QML does not take the
    // proxy types themselves as return values.)
    Q_INVOKABLE QObject *newPageModel(QObject *owner) const;
    Q_INVOKABLE QObject *newSearchModel(QObject *owner) const;
    Q_INVOKABLE MusicDraft *newDraft(QObject *owner) const;
    Q_INVOKABLE Notices *newNotices(QObject *owner) const;
    Q_INVOKABLE SoundImport *newSoundImport(QObject *owner) const;

signals:
    // Something every window says in its notice overlay (an error).
    void notice(const QString &text);
    void audioServerChanged();
    void outputProblemChanged();

private:
    void wireAudioServer();
    // Hands the server's devices to the device lists, as plain data.
    void showDevices();
    void onOutputFellBack(int why, const QString &device);

    std::unique_ptr<SQLiteHelper> m_sqlite;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<BoardState> m_state;
    std::unique_ptr<CallTap> m_callTap; // outlives the output that writes it
    std::unique_ptr<AudioOutput> m_audioOutput;
    std::unique_ptr<PulseControl> m_audioServer;
    std::unique_ptr<OutputRecovery> m_outputRecovery;
    std::unique_ptr<DeviceListModel> m_outputDevices;
    std::unique_ptr<DeviceListModel> m_microphones;
    std::unique_ptr<SoundOptionsTable> m_soundOptions;
    std::unique_ptr<BoardPlayer> m_player;
    std::unique_ptr<KeyMonitor> m_keyMonitor;
    std::unique_ptr<TileActions> m_tileActions;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<AppearancePortal> m_appearancePortal;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<BoardControl> m_control;
    std::unique_ptr<GlobalHotkeys> m_globalHotkeys;
    std::unique_ptr<SearchIndex> m_searchIndex;
    // Checks dropped files, one drop after another.
    std::unique_ptr<BackgroundQueue> m_importQueue;
    // Checks the library's sound files when nothing else wants the processor.
    std::unique_ptr<BackgroundQueue> m_healthQueue;
    std::unique_ptr<SoundHealth> m_soundHealth;
    // Measures the sounds' loudness, likewise.
    std::unique_ptr<BackgroundQueue> m_loudnessQueue;
    std::unique_ptr<Leveler> m_leveler;
    // Draws the editor's waveforms: the user waits for these.
    std::unique_ptr<BackgroundQueue> m_waveformQueue;
    std::unique_ptr<Waveforms> m_waveforms;
    // Warms the sounds again once the library's files have changed (a batch
    // of additions at once).
    QTimer m_warmAgain;
};
