#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Store;

// Plays one sound at a time and clears the store's playing marks when the
// sound is stopped or ends.
class AVPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player is owned by the application")

public:
    AVPlayer(Store &store, QString resourcesPath, QObject *parent = nullptr);

    Q_INVOKABLE void play(const QString &src);
    Q_INVOKABLE void stop();

private:
    Store &m_store;
    QString m_resourcesPath;
};
