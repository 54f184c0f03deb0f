#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class BackgroundQueue;
class Store;

// Keeps the marks of sound files that cannot be played (by src) true to the
// files: checks every sound's file once the window is up, each new or
// changed sound's file when it changes, and a sound's file again after a
// play of it failed. The files are opened on a background queue of idle priority;
// only the marks are set on the window's thread.
class SoundHealth : public QObject
{
    Q_OBJECT

public:
    // resolve: the file a record's src names (the player's rule); called on
    // the queue's thread.
    using Resolver = std::function<QString(const QString &src)>;

    // decodedBefore: whether samples decoded from this very file (as it is
    // now) are kept, which shows it plays without opening it in the decoder
    // again; called on the queue's thread. Only the start-up check trusts it.
    using DecodedBefore = std::function<bool(const QString &path)>;

    SoundHealth(Store &store, BackgroundQueue &queue, Resolver resolve,
                DecodedBefore decodedBefore = {}, QObject *parent = nullptr);

    // Checks the file of every sound in the library.
    void checkAll();
    // Checks the files these srcs name.
    void check(const QStringList &srcs);

    // A play of src failed: its file is checked again.
    void playFailed(const QString &src, const QString &reason);
    // src played: whatever was said against it no longer holds.
    void playStarted(const QString &src);

    // What is known to be wrong with the sound file a src names (empty: all
    // is well).
    QString fileProblem(const QString &src) const { return m_problems.value(src); }
    // Sets what is wrong with each file (empty: all is well) at once.
    void setFileProblems(const QList<QPair<QString, QString>> &problems);

signals:
    // A batch of checks has reached the marks.
    void checked();
    // What is said against these files changed.
    void fileProblemsChanged(const QSet<QString> &srcs);

private:
    void watchStore();
    void checkFiles(const QStringList &srcs, bool trustDecodedBefore);

    Store &m_store;
    QPointer<BackgroundQueue> m_queue;
    Resolver m_resolve;
    DecodedBefore m_decodedBefore;
    // src -> why that file cannot be played.
    QHash<QString, QString> m_problems;
};
