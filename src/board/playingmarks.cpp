/*
 * Replaces the marked set and signals the difference: going from {a, b} to {b, c} reports a and c,
 * returns a.
 */
#include "board/playingmarks.h"

QSet<QString> PlayingMarks::set(const QSet<QString> &ids)
{
    if (ids == m_ids)
        return {};
    const QSet<QString> unmarked = m_ids - ids;
    QSet<QString> changedIds = ids - m_ids;
    changedIds.unite(unmarked);
    const bool wasAny = any();
    m_ids = ids;
    emit changed(changedIds);
    if (any() != wasAny)
        emit anyChanged();
    return unmarked;
}
