#pragma once

#include "library/store.h"

#include <QObject>
#include <QStringList>

#include <utility>

// Calls onFiles with the sources of sounds added to the store, and of sounds
// whose file was changed (a relink in the editor), for as long as context
// lives: what has to look at a sound's file again hears of it here.
template<typename OnFiles>
void watchSoundFiles(Store &store, QObject *context, OnFiles onFiles)
{
    const auto sources = [&store](int first, int last) {
        QStringList srcs;
        for (int row = first; row <= last; ++row)
            srcs.append(store.musics().at(row).src);
        return srcs;
    };
    QObject::connect(&store, &QAbstractItemModel::rowsInserted, context,
                     [sources, onFiles](const QModelIndex &, int first, int last) {
                         onFiles(sources(first, last));
                     });
    QObject::connect(&store, &QAbstractItemModel::dataChanged, context,
                     [sources, onFiles](const QModelIndex &topLeft,
                                        const QModelIndex &bottomRight, const QList<int> &roles) {
                         if (roles.contains(Store::SrcRole))
                             onFiles(sources(topLeft.row(), bottomRight.row()));
                     });
}
