/*
 * Holds at most one notice: show() first takes any notice still up through finish(), so its end
 * has run before the new kind and text are stored, and a replacement emits changed() twice.
 */
#include "views/notices.h"

#include "common/console.h"
#include "board/boardstate.h"

Notices::Notices(QObject *parent) : QObject(parent) {}

Notices::Notices(BoardState *state, QObject *parent) : QObject(parent), m_state(state) {}

void Notices::setState(BoardState *state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void Notices::showSuccess(const QString &text)
{
    show(Kind::Success, text);
}

void Notices::showError(const QString &text)
{
    show(Kind::Error, text);
}

void Notices::show(Kind kind, const QString &text)
{
    finish();
    m_kind = kind;
    m_text = text;
    emit changed();
}

void Notices::finish()
{
    if (m_kind == Kind::None)
        return;
    // Read before the kind is cleared below, since both the choice of end and the signal's
    // argument depend on it.
    const bool wasError = m_kind == Kind::Error;
    // Hidden first, so whatever the end changes is drawn without the notice.
    m_kind = Kind::None;
    emit changed();
    if (wasError)
        errorEnded();
    else
        successEnded();
    emit ended(wasError);
}

void Notices::successEnded()
{
    // Without a board state only this line is written.
    console::line(QStringLiteral("Success Toast 消失"));
    if (m_state)
        m_state->noticeEnded();
}

void Notices::errorEnded()
{
    console::line(QStringLiteral("Error Toast 消失"));
}
