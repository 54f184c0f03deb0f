#include "views/notices.h"

#include "common/console.h"
#include "library/store.h"

Notices::Notices(QObject *parent) : QObject(parent) {}

Notices::Notices(Store *store, QObject *parent) : QObject(parent), m_store(store) {}

void Notices::setStore(Store *store)
{
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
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
    console::line(QStringLiteral("Success Toast 消失"));
    if (m_store)
        m_store->commitPending();
}

void Notices::errorEnded()
{
    console::line(QStringLiteral("Error Toast 消失"));
}
