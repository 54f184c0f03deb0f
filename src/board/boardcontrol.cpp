/*
 * Answers outside requests by looking the text up in the library and handing a match on to the key
 * monitor or the player. The listings are built afresh from the store on each call, with nothing
 * cached here. The store, player and key monitor are held by reference, so they must outlive this
 * object.
 */
#include "board/boardcontrol.h"

#include "board/boardplayer.h"
#include "board/keymonitor.h"
#include "board/soundlookup.h"
#include "library/categories.h"
#include "library/store.h"

BoardControl::BoardControl(Store &store, BoardPlayer &player, KeyMonitor &keyMonitor,
                           QObject *parent)
    : QObject(parent), m_store(store), m_player(player), m_keyMonitor(keyMonitor)
{
}

bool BoardControl::play(const QString &what)
{
    const std::optional<soundlookup::Match> match = soundlookup::find(m_store.musics(), what);
    if (!match)
        return false;
    // A key name is passed on as it was given; other matches go by record id.
    if (match->by == soundlookup::MatchedBy::Hotkey)
        m_keyMonitor.playHotkey(what);
    else
        m_player.playMusic(match->music.id);
    // True means a match was handed over, not that it is heard: the player opens files later and
    // may still fail, and pressing a playing loop again stops it.
    return true;
}

bool BoardControl::matches(const QString &what) const
{
    return soundlookup::find(m_store.musics(), what).has_value();
}

void BoardControl::stop()
{
    m_player.stop();
}

QList<SoundListing> BoardControl::list() const
{
    const QStringList &categories = categoryNames();
    QList<SoundListing> sounds;
    sounds.reserve(m_store.count());
    for (const Music &music : m_store.musics()) {
        // A type outside the list gives an empty category: with 5 names, -1 and 5 both do.
        const QString category = music.type >= 0 && music.type < categories.size()
                                     ? categories.at(qsizetype(music.type))
                                     : QString();
        sounds.append({category, music.title, music.hotkey, music.id});
    }
    return sounds;
}

QVariantMap BoardControl::listOptions() const
{
    QVariantMap all;
    for (const Music &music : m_store.musics()) {
        // A record without stored options yields the defaults, so it still gets an entry.
        const SoundOptions options = m_player.optionsOf(music.id);
        QVariantMap map{{QStringLiteral("gainDb"), options.gainDb},
                        {QStringLiteral("startMs"), options.startMs},
                        {QStringLiteral("loop"), options.loop},
                        {QStringLiteral("fadeInMs"), options.fadeInMs},
                        {QStringLiteral("fadeOutMs"), options.fadeOutMs},
                        {QStringLiteral("pressAgainStops"), options.pressAgainStops}};
        if (options.endMs)
            map.insert(QStringLiteral("endMs"), *options.endMs);
        // The map sorts by id, so library order is not kept here.
        all.insert(music.id, map);
    }
    return all;
}
