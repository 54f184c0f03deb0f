#include "app/boardowner.h"

#include "library/categories.h"
#include "views/categorylabels.h"
#include "library/soundoptionstable.h"
#include "library/sqlitehelper.h"
#include "library/store.h"
#include "audio/audiooutput.h"
#include "audio/calltap.h"
#include "audio/outputrecovery.h"
#include "audio/pulsecontrol.h"
#include "audio/soundsource.h"
#include "board/boardplayer.h"
#include "audio/decodermodule.h"
#include "board/keymonitor.h"
#include "board/boardcontrol.h"
#include "board/backgroundqueue.h"
#include "board/soundhealth.h"
#include "board/soundfilewatch.h"
#include "board/leveler.h"
#include "board/waveforms.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJSEngine>
#include <QStandardPaths>
#include <QTimer>

namespace {
BoardOwner *s_instance = nullptr;

QList<DeviceListModel::Device> listed(const QList<PulseControl::Device> &devices)
{
    QList<DeviceListModel::Device> shown;
    shown.reserve(devices.size());
    for (const PulseControl::Device &device : devices)
        shown.append({device.name, device.description});
    return shown;
}
} // namespace

void BoardOwner::showDevices()
{
    m_outputDevices->setDevices(listed(m_audioServer->sinks()));
    m_microphones->setDevices(listed(m_audioServer->sources()));
}

BoardOwner::BoardOwner(const QString &documentsPath, const QString &resourcesPath,
             const QString &settingsPath, QObject *parent)
    : BoardOwner(std::make_unique<SQLiteHelper>(documentsPath, resourcesPath), resourcesPath,
            settingsPath, parent)
{
}

BoardOwner::BoardOwner(std::unique_ptr<SQLiteHelper> library, const QString &resourcesPath,
             const QString &settingsPath, QObject *parent)
    : QObject(parent), m_sqlite(std::move(library))
{
    m_settings = std::make_unique<Settings>(settingsPath);
    // The palette the platform gave, before the theme sets its own.
    m_appearancePortal = std::make_unique<AppearancePortal>();
    m_theme = std::make_unique<Theme>(*m_appearancePortal, QGuiApplication::palette());
    m_theme->setChoice(m_settings->appearance());
    connect(m_settings.get(), &Settings::appearanceChanged, m_theme.get(),
            [this] { m_theme->setChoice(m_settings->appearance()); });
    m_store = std::make_unique<Store>(m_sqlite->db());
    m_state = std::make_unique<BoardState>(*m_store);
    AudioOutput::Request output;
    output.openLater = true; // see preparePlayback()
    m_callTap = std::make_unique<CallTap>();
    m_audioOutput = std::make_unique<AudioOutput>(output);
    m_audioOutput->setCallTap(m_callTap.get());
    // What warm-up decodes is kept in the user's cache too: the next start
    // reads it back instead of decoding every built-in sound again.
    m_audioOutput->keepSoundsOnDisk(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QStringLiteral("/Vornelle/sounds"));
    m_audioServer = std::make_unique<PulseControl>(m_callTap.get(), output.rate);
    // Call and streaming programs list the board's devices by these names,
    // in the language of the board that made them.
    m_audioServer->setDeviceDescriptions(tr("Vornelle 音效"), tr("Vornelle 麦克风"));
    m_outputDevices = std::make_unique<DeviceListModel>(DeviceListModel::Kind::Playback);
    m_microphones = std::make_unique<DeviceListModel>(DeviceListModel::Kind::Capture);
    showDevices();
    connect(m_audioServer.get(), &PulseControl::devicesChanged, this, &BoardOwner::showDevices);
    wireAudioServer();
    // Each sound plays at its measured gain; the measuring asks the player
    // which file a record names.
    m_loudnessQueue = std::make_unique<BackgroundQueue>(BackgroundQueue::Priority::Idle);
    m_leveler = std::make_unique<Leveler>(
        *m_store, m_sqlite->db(), *m_loudnessQueue,
        [this](const QString &src) { return m_player->resolvedPath(src); });
    m_leveler->setEnabled(m_settings->leveling());
    connect(m_settings.get(), &Settings::levelingChanged, m_leveler.get(),
            [this] { m_leveler->setEnabled(m_settings->leveling()); });
    Leveler *leveler = m_leveler.get();
    m_player = std::make_unique<BoardPlayer>(
        *m_store, resourcesPath, *m_audioOutput,
        [leveler](const QString &path) { return leveler->gainFor(path); });
    // Each sound's options, before the first press.
    m_soundOptions = std::make_unique<SoundOptionsTable>(m_sqlite->db());
    m_player->setSoundOptions(m_soundOptions->readAll());
    m_player->setPressAgainStopsAll(m_settings->pressAgainStops());
    connect(m_settings.get(), &Settings::pressAgainStopsChanged, m_player.get(),
            [this] { m_player->setPressAgainStopsAll(m_settings->pressAgainStops()); });
    // A file that has changed since it was measured is measured again once
    // it has played.
    connect(m_player.get(), &BoardPlayer::started, m_leveler.get(),
            [leveler](const QString &src) { leveler->measure({src}); });
    // Hotkeys work from the first key press: the monitor watches the whole
    // application as soon as the library and the player exist.
    m_keyMonitor = std::make_unique<KeyMonitor>(*m_store, *m_state, *m_player);
    m_keyMonitor->installKeyMonitor();
    m_tileActions = std::make_unique<TileActions>(*m_store, *m_state, *m_player);
    m_control = std::make_unique<BoardControl>(*m_store, *m_player, *m_keyMonitor);

    m_globalHotkeys = std::make_unique<GlobalHotkeys>(
        *m_store, *m_state, *m_keyMonitor, *m_player,
        GlobalHotkeys::backendForPlatform(QGuiApplication::platformName()));
    m_globalHotkeys->setModifiers(m_settings->hotkeyModifiers());
    m_globalHotkeys->setEnabled(m_settings->globalHotkeys());
    connect(m_settings.get(), &Settings::globalHotkeysChanged, m_globalHotkeys.get(),
            [this] { m_globalHotkeys->setEnabled(m_settings->globalHotkeys()); });
    connect(m_settings.get(), &Settings::hotkeyModifiersChanged, m_globalHotkeys.get(),
            [this] { m_globalHotkeys->setModifiers(m_settings->hotkeyModifiers()); });
    m_searchIndex = std::make_unique<SearchIndex>(*m_store);

    m_audioOutput->setMasterGain(AudioOutput::gainOfVolume(m_settings->volume()));
    connect(m_settings.get(), &Settings::volumeChanged, m_audioOutput.get(), [this] {
        m_audioOutput->setMasterGain(AudioOutput::gainOfVolume(m_settings->volume()));
    });

    m_importQueue = std::make_unique<BackgroundQueue>(BackgroundQueue::Priority::Normal);
    m_waveformQueue = std::make_unique<BackgroundQueue>(BackgroundQueue::Priority::Normal);
    m_waveforms = std::make_unique<Waveforms>(
        *m_waveformQueue, [this](const QString &src) { return m_player->resolvedPath(src); },
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
            QStringLiteral("/Vornelle/waveforms"));

    m_healthQueue = std::make_unique<BackgroundQueue>(BackgroundQueue::Priority::Idle);
    BoardPlayer *player = m_player.get();
    const AudioOutput *audioOutput = m_audioOutput.get();
    m_soundHealth = std::make_unique<SoundHealth>(
        *m_store, *m_healthQueue,
        [player](const QString &src) { return player->resolvedPath(src); },
        [audioOutput](const QString &path) { return audioOutput->keepsSamplesOf(path); });
    connect(m_player.get(), &BoardPlayer::failed, m_soundHealth.get(), &SoundHealth::playFailed);
    connect(m_player.get(), &BoardPlayer::started, m_soundHealth.get(), &SoundHealth::playStarted);

    // A sound added or given another file is not ready yet: warm-up takes it
    // in (or, when it is not to be warmed, has the decoder loaded for its
    // first press).
    m_warmAgain.setSingleShot(true);
    m_warmAgain.setInterval(500);
    connect(&m_warmAgain, &QTimer::timeout, m_player.get(), &BoardPlayer::warmCache);
    watchSoundFiles(*m_store, this, [this](const QStringList &) { m_warmAgain.start(); });
    // Likewise a sound that now starts later: its head from there.
    connect(m_player.get(), &BoardPlayer::startPointChanged, this, [this] { m_warmAgain.start(); });
}

void BoardOwner::wireAudioServer()
{
    PulseControl *server = m_audioServer.get();
    Settings *settings = m_settings.get();
    server->setPreferredSink(settings->outputDevice());
    server->setVirtualMic(settings->virtualMic(), settings->microphone());
    m_callTap->setVolumePercent(settings->callVolume());
    connect(settings, &Settings::outputDeviceChanged, server,
            [server, settings] { server->setPreferredSink(settings->outputDevice()); });
    const auto applyMic = [server, settings] {
        server->setVirtualMic(settings->virtualMic(), settings->microphone());
    };
    connect(settings, &Settings::virtualMicChanged, server, applyMic);
    connect(settings, &Settings::microphoneChanged, server, applyMic);
    connect(settings, &Settings::callVolumeChanged, this,
            [this] { m_callTap->setVolumePercent(m_settings->callVolume()); });
    connect(server, &PulseControl::outputFellBack, this,
            [this](PulseControl::Fallback why, const QString &device) {
                onOutputFellBack(int(why), device);
            });
    connect(server, &PulseControl::micStateChanged, this, &BoardOwner::audioServerChanged);
    connect(server, &PulseControl::connectedChanged, this, &BoardOwner::audioServerChanged);
    // A server that went away took our stream with it; one that came, or
    // found a device, after we settled for silence can play now.
    m_outputRecovery = std::make_unique<OutputRecovery>(*m_audioOutput, *server);
    connect(m_outputRecovery.get(), &OutputRecovery::problemChanged, this,
            &BoardOwner::outputProblemChanged);
}

void BoardOwner::onOutputFellBack(int why, const QString &device)
{
    if (PulseControl::Fallback(why) == PulseControl::Fallback::Disconnected)
        emit notice(tr("输出设备已断开，改用系统默认"));
    else
        emit notice(tr("无法使用输出设备 %1，改用系统默认").arg(device));
}

bool BoardOwner::virtualMicAvailable() const
{
    return m_audioServer->isConnected()
           && m_audioServer->micState() != PulseControl::MicState::Unavailable;
}

QString BoardOwner::virtualMicProblem() const
{
    if (!m_audioServer->isConnected()) {
        const QString why = m_audioServer->serverProblem();
        const QString text = tr("没有可用的音频服务器（PulseAudio 或 PipeWire）");
        return why.isEmpty() ? text : text + QStringLiteral("：") + why;
    }
    if (m_audioServer->micState() == PulseControl::MicState::Unavailable)
        return tr("音频服务器拒绝创建虚拟麦克风：%1").arg(m_audioServer->micProblem());
    return {};
}

QString BoardOwner::outputProblem() const
{
    const QString why = m_outputRecovery->problem();
    return why.isEmpty() ? why : tr("没有可用的音频设备") + QStringLiteral("：") + why;
}

BoardOwner::~BoardOwner()
{
    // No drop or file is checked any further once the board goes, and no
    // check is left running on the player it asks.
    m_importQueue.reset();
    m_healthQueue.reset();
    m_loudnessQueue.reset();
    // Grabs and portal shortcuts go before the player they play through.
    m_globalHotkeys.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

void BoardOwner::preparePlayback()
{
    // The decoding module is loaded once warm-up knows whether anything
    // needs it (SoundSource::warm); whatever decodes earlier loads it then.
    m_audioOutput->open();
    m_audioServer->start(m_audioOutput->rate());
    // Once the window is up, make the built-in and hotkeyed sounds ready in
    // memory at idle priority (read back from the cache folder, or decoded),
    // so that even a press right after start plays from memory. Started from
    // here, never before the first frame.
    QTimer::singleShot(0, m_player.get(), &BoardPlayer::warmCache);
    // Likewise the search keys, so that the first search finds by pinyin at
    // once (a search before then starts them itself).
    QTimer::singleShot(1000, m_searchIndex.get(), &SearchIndex::prepare);
    // And the marks of sound files that cannot be played.
    QTimer::singleShot(1000, m_soundHealth.get(), &SoundHealth::checkAll);
    // And the sounds' loudness, for those not measured yet.
    QTimer::singleShot(1000, m_leveler.get(), &Leveler::measureAll);
}

QString BoardOwner::defaultResourcesPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/vornelle"));
}

QString BoardOwner::defaultDocumentsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void BoardOwner::setInstance(BoardOwner *board)
{
    s_instance = board;
}

BoardOwner *BoardOwner::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(s_instance, "BoardOwner::create", "BoardOwner::setInstance must run before QML loads");
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

namespace {
// Belongs to its owner item, never to the JavaScript engine's collector.
template<typename T>
T *ownedBy(T *object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
} // namespace

QObject *BoardOwner::newPageModel(QObject *owner) const
{
    auto *model = new MusicPageModel(owner);
    model->setStore(m_store.get());
    model->setMarks(&m_player->marks(), m_soundHealth.get());
    model->setBoardState(m_state.get());
    return ownedBy(model);
}

QObject *BoardOwner::newSearchModel(QObject *owner) const
{
    auto *model = new MusicSearchModel(owner);
    model->setStore(m_store.get());
    model->setMarks(&m_player->marks(), m_soundHealth.get());
    model->setBoardState(m_state.get());
    model->setSearchIndex(m_searchIndex.get());
    return ownedBy(model);
}

MusicDraft *BoardOwner::newDraft(QObject *owner) const
{
    auto *draft = new MusicDraft(*m_store, owner);
    draft->setSoundHealth(m_soundHealth.get());
    draft->setShaping({&m_sqlite->db(), m_waveforms.get()});
    BoardPlayer *player = m_player.get();
    connect(draft, &MusicDraft::previewRequested, player, &BoardPlayer::preview);
    connect(draft, &MusicDraft::previewStopRequested, player, &BoardPlayer::stopPreview);
    // What the editor saved plays from the next press.
    connect(draft, &MusicDraft::optionsSaved, player, &BoardPlayer::setOptionsOf);
    connect(player, &BoardPlayer::previewingChanged, draft,
            [draft, player] { draft->setPreviewing(player->previewing()); });
    draft->setPreviewing(player->previewing());
    return ownedBy(draft);
}

Notices *BoardOwner::newNotices(QObject *owner) const
{
    return ownedBy(new Notices(m_state.get(), owner));
}

SoundImport *BoardOwner::newSoundImport(QObject *owner) const
{
    return ownedBy(new SoundImport(*m_store, *m_importQueue, owner));
}

QStringList BoardOwner::categoryNames() const
{
    return categoryLabels();
}
