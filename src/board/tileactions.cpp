#include "board/tileactions.h"

#include "library/builtintitles.h"
#include "library/store.h"
#include "board/boardplayer.h"
#include "board/boardstate.h"

TileActions::TileActions(Store &store, BoardState &state, BoardPlayer &player, QObject *parent)
    : QObject(parent), m_store(store), m_state(state), m_player(player)
{
}

void TileActions::click(const QString &id)
{
    if (m_state.isEditMode())
        return;
    // The player marks the record as playing, then starts its file.
    m_player.playMusic(id);
}

ActionOutcome TileActions::run(TileAction::Action action, const QString &id)
{
    switch (action) {
    case TileAction::Play:
        return playPause(id);
    case TileAction::Delete:
        return requestDelete(id);
    case TileAction::Edit:
        // The editor is the page's to open; only a record that is there has one.
        return m_store.musicById(id) ? ActionOutcome::openEditor() : ActionOutcome{};
    case TileAction::Cut:
        return cut(id);
    case TileAction::Paste:
        return paste(id);
    case TileAction::Favorite:
        return toggleFavorite(id);
    }
    return {};
}

void TileActions::clickOnTop(const QString &id)
{
    if (m_state.isEditMode())
        return;
    m_player.playMusicOnTop(id);
}

ActionOutcome TileActions::playPause(const QString &id)
{
    if (!m_store.musicById(id))
        return {};
    if (m_player.isMarkedPlaying(id))
        m_player.stop();
    else
        m_player.playMusic(id);
    return {};
}

ActionOutcome TileActions::cut(const QString &id)
{
    const auto music = m_store.musicById(id);
    if (!music || !m_state.cut(id))
        return {};
    return ActionOutcome::success(tr("已剪切: %1").arg(builtintitles::shownTitle(*music)));
}

ActionOutcome TileActions::paste(const QString &id)
{
    if (!m_state.hasCutMusic())
        return ActionOutcome::error(tr("请先剪切音效"));
    if (!m_store.musicById(id))
        return {};
    // The notice names the record that moves here, not the one that is here.
    const QString cutTitle = builtintitles::shownTitle(*m_state.cutMusic());
    if (!m_state.paste(id))
        return ActionOutcome::error(tr("粘贴失败: %1").arg(cutTitle));
    // The list follows when the notice has gone (BoardState::noticeEnded).
    return ActionOutcome::success(tr("已粘贴: %1").arg(cutTitle));
}

ActionOutcome TileActions::toggleFavorite(const QString &id)
{
    // The mark as written, which the star shows only once the notice of an
    // earlier change has gone.
    const auto music = m_store.currentMusic(id);
    if (!music)
        return {};
    const bool wasFavorite = music->favorite != 0;
    if (!m_store.toggleFavoriteInTable(*music)) {
        return ActionOutcome::error(
            (wasFavorite ? tr("取消收藏失败: %1") : tr("收藏失败: %1"))
                .arg(builtintitles::shownTitle(*music)));
    }
    // The star follows when the notice has gone (BoardState::noticeEnded).
    return ActionOutcome::success(
        (wasFavorite ? tr("取消收藏: %1") : tr("已收藏: %1")).arg(builtintitles::shownTitle(*music)));
}

namespace {
ActionOutcome builtInRefused()
{
    return ActionOutcome::error(TileActions::tr("自带音效不支持删除"));
}
} // namespace

ActionOutcome TileActions::requestDelete(const QString &id)
{
    const auto music = m_store.musicById(id);
    if (!music)
        return {};
    if (music->user == 0)
        return builtInRefused();
    return ActionOutcome::confirmDelete(tr("确认删除: "), music->title);
}

ActionOutcome TileActions::confirmDelete(const QString &id)
{
    const auto music = m_store.musicById(id);
    if (!music)
        return {};
    // Checked again here: the built-in sounds ship with the application and
    // there is no way to bring one back.
    if (music->user == 0)
        return builtInRefused();
    if (!m_store.deleteMusic(*music))
        return ActionOutcome::error(tr("删除失败: %1").arg(music->title));
    // A deleted sound can no longer be pasted anywhere.
    m_state.forget(id);
    return {};
}
