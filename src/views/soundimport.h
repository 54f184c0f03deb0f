#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <atomic>

class BackgroundQueue;
class Store;
struct Music;

// Sound files dropped on a page from a file manager, added to the page's
// category as sounds of the user's own. Listing folders and checking each
// file runs on a background queue; only the write to the store, one
// transaction for the whole drop, happens on the window's thread.
class SoundImport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the board for each page")

    // A drop is still being checked.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    // One dropped file, as the background check found it.
    struct Candidate
    {
        // The absolute path the record keeps (links are left as the user
        // named them).
        QString path;
        // The same file with every link resolved, to know it again.
        QString canonicalPath;
        QString fileName;
        // Why it cannot be added; empty when it plays.
        QString problem;
    };

    // What became of a drop, in the order its notices are shown.
    struct Outcome
    {
        QList<Music> added;
        QStringList refused;
        QStringList duplicates;
        bool writeFailed = false;
    };

    SoundImport(Store &store, BackgroundQueue &queue, QObject *parent = nullptr);
    ~SoundImport() override;

    bool isBusy() const { return m_busy > 0; }

    // The category a drop on page typeIndex adds to: the page's own, or the
    // first category for the favourites page (and for any page that is no
    // category).
    static qint64 targetType(int typeIndex);

    // The files a drop names: each dropped file as it is, and for a dropped
    // folder the sound files directly inside it (by extension, in name
    // order, numbers by value; hidden files and subfolders are left alone).
    // A path that is neither is kept, so that it is named as refused. Reads
    // the disk: call it off the window's thread.
    static QStringList expand(const QStringList &paths, const std::atomic<bool> *stop = nullptr);
    // Every file checked as the player would open it. Reads the disk.
    static QList<Candidate> check(const QStringList &files,
                                  const std::atomic<bool> *stop = nullptr);
    // Turns checked files into the records to add to category `type`: title
    // from the file name, the editor's colours for a new sound, no hotkey.
    // A file the category already holds (or that the drop names twice) is
    // left out as a duplicate; a file that does not play is refused.
    Outcome plan(const QList<Candidate> &candidates, qint64 type) const;
    // The notices for an outcome, in order: each a map of isError and text.
    static QVariantList notices(const Outcome &outcome);

    // Files and folders dropped on the page of category typeIndex (0 is the
    // favourites page). Anything but local files is ignored. Returns at
    // once; finished() follows with the notices to show.
    Q_INVOKABLE void drop(const QList<QUrl> &urls, int typeIndex);

signals:
    void busyChanged();
    // The drop has been added (or refused): the notices to show, in order.
    void finished(const QVariantList &notices);

private:
    void apply(const QList<Candidate> &candidates, qint64 type);

    Store &m_store;
    QPointer<BackgroundQueue> m_queue;
    int m_busy = 0;
};
