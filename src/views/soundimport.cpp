/*
 * Adds dropped files and folders to one category as new sounds. drop() posts the slow part to the
 * queue, where expand() turns folders into files and check() looks at each one. The result comes
 * back to apply(), where plan() compares it with the records the store holds by then, the store
 * writes the accepted ones together, and notices() words the outcome. The type is settled when the
 * drop happens, and the busy count spans from there to the end of apply().
 */
#include "views/soundimport.h"

#include "board/backgroundqueue.h"
#include "board/soundcheck.h"
#include "views/categorypalette.h"
#include "views/colorcodec.h"
#include "library/categories.h"
#include "library/music.h"
#include "library/store.h"
#include "views/musicdraft.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <QVariantMap>

#include <algorithm>

namespace {

bool stopped(const std::atomic<bool> *stop)
{
    // A null flag means the work cannot be stopped. Relaxed order is enough because the flag only
    // ends a loop and guards no other data.
    return stop && stop->load(std::memory_order_relaxed);
}

// A notice names at most this many files; a longer list ends with its count.
constexpr qsizetype namesShown = 8;

QString fileList(const QStringList &names)
{
    if (names.size() <= namesShown)
        return names.join(QStringLiteral(", "));
    // The number is the full count, not the remainder: ten files give eight names followed by 等 10
    // 个文件.
    return names.first(namesShown).join(QStringLiteral(", "))
        + SoundImport::tr(" 等 %n 个文件", nullptr, int(names.size()));
}

// File-manager order: letters without regard to case, runs of digits by
// their value, so "2.wav" comes before "10.wav" whatever the locale.
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Leading zeros do not make a number larger.
            qsizetype si = i, sj = j;
            // Stops before the run's last digit, so "000" is compared as "0" and not as nothing.
            while (si + 1 < ei && a.at(si) == u'0')
                ++si;
            while (sj + 1 < ej && b.at(sj) == u'0')
                ++sj;
            const QStringView x = QStringView(a).mid(si, ei - si);
            const QStringView y = QStringView(b).mid(sj, ej - sj);
            // Without leading zeros the longer run is the larger number: "10" comes after "9"
            // although '1' sorts before '9'. This also avoids converting runs too long for an
            // integer.
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar x = a.at(i).toCaseFolded(), y = b.at(j).toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    // One name has run out, or both have: the one with less left comes first.
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    // Names equal so far, such as "01.wav" and "1.wav" or two that differ in case, still get a
    // fixed order; here "01.wav" comes first.
    return a < b;
}

QVariantMap notice(bool isError, const QString &text)
{
    return {{QStringLiteral("isError"), isError}, {QStringLiteral("text"), text}};
}

} // namespace

SoundImport::SoundImport(Store &store, BackgroundQueue &queue, QObject *parent)
    : QObject(parent), m_store(store), m_queue(&queue)
{
}

SoundImport::~SoundImport() = default;

qint64 SoundImport::targetType(int typeIndex)
{
    // Index 0 is not a category to add to, so with five names 1 to 4 are kept, and 0, -1 or 5
    // become 1.
    const qsizetype categories = categoryNames().size() - 1;
    return typeIndex >= 1 && typeIndex <= categories ? typeIndex : 1;
}

QStringList SoundImport::expand(const QStringList &paths, const std::atomic<bool> *stop)
{
    QStringList files;
    for (const QString &path : paths) {
        if (stopped(stop))
            break;
        const QFileInfo info(path);
        // A path that does not exist also passes here and is left for check() to judge.
        if (!info.isDir()) {
            files.append(path);
            continue;
        }
        QStringList inside;
        // Only files directly in the folder are taken; folders inside it are not entered. The
        // order is made below by naturalLess.
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            if (MusicDraft::hasSoundExtension(entry.fileName()))
                inside.append(entry.absoluteFilePath());
        }
        std::sort(inside.begin(), inside.end(), naturalLess);
        // A folder with no sound in it is named, so the drop is not silent.
        if (inside.isEmpty())
            files.append(path);
        files += inside;
    }
    return files;
}

QList<SoundImport::Candidate> SoundImport::check(const QStringList &files,
                                                 const std::atomic<bool> *stop)
{
    QList<Candidate> checked;
    checked.reserve(files.size());
    for (const QString &file : files) {
        if (stopped(stop))
            break;
        const QFileInfo info(file);
        Candidate candidate;
        candidate.path = QDir::cleanPath(info.absoluteFilePath());
        // Links are resolved here; the result is empty for a file that does not exist, and plan()
        // then goes by the cleaned path.
        candidate.canonicalPath = info.canonicalFilePath();
        candidate.fileName = info.fileName();
        // From expand(), a folder gets this far only when no sound was found in it.
        candidate.problem = info.isDir() ? SoundImport::tr("文件夹中没有音效文件")
                                         : soundcheck::problemOf(candidate.path);
        checked.append(candidate);
    }
    return checked;
}

SoundImport::Outcome SoundImport::plan(const QList<Candidate> &candidates, qint64 type) const
{
    // The files the category holds already, by the path each record keeps
    // and by that file's resolved path once this drop has resolved it.
    QSet<QString> held;
    for (const Music &music : m_store.musics()) {
        if (music.type == type)
            held.insert(music.src);
    }

    Outcome outcome;
    QSet<QString> seen;
    for (const Candidate &c : candidates) {
        if (!c.problem.isEmpty()) {
            outcome.refused.append(c.fileName);
            continue;
        }
        // Two paths that lead to one file through a link share this identity, so a drop holding
        // both adds the file once.
        const QString identity = c.canonicalPath.isEmpty() ? c.path : c.canonicalPath;
        if (held.contains(c.path) || held.contains(identity) || seen.contains(identity)) {
            // Each file name is listed once, however often it is met again.
            if (!outcome.duplicates.contains(c.fileName))
                outcome.duplicates.append(c.fileName);
            continue;
        }
        seen.insert(identity);
        Music music;
        music.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        music.type = type;
        music.title = MusicDraft::titleFromFileName(c.fileName);
        music.src = c.path;
        // The store does not hold this drop's sounds yet, so their number so far is passed along:
        // the third new sound passes 2.
        const categorypalette::Colours colours =
            categorypalette::forNewSound(m_store.musics(), type, outcome.added.size());
        music.backcolor = hexFromColor(colours.back);
        music.forecolor = hexFromColor(colours.fore);
        music.favorite = 1;
        music.user = 1;
        outcome.added.append(music);
    }
    return outcome;
}

QVariantList SoundImport::notices(const Outcome &outcome)
{
    QVariantList shown;
    // After a failed write the planned sounds are still in the outcome, so the failure is tested
    // first and takes the place of the success notice.
    if (outcome.writeFailed)
        shown.append(notice(true, tr("添加失败，请重试")));
    else if (!outcome.added.isEmpty())
        shown.append(notice(false, tr("已添加 %1 个音效").arg(outcome.added.size())));
    if (!outcome.refused.isEmpty())
        shown.append(notice(true, tr("无法添加: %1").arg(fileList(outcome.refused))));
    if (!outcome.duplicates.isEmpty())
        shown.append(notice(true, tr("已在此分类中: %1").arg(fileList(outcome.duplicates))));
    return shown;
}

void SoundImport::drop(const QList<QUrl> &urls, int typeIndex)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    // A drop without local files ends here, before the busy count changes, and emits no
    // finished().
    if (paths.isEmpty() || !m_queue)
        return;
    const qint64 type = targetType(typeIndex);
    // A count and not a flag, because drops can overlap: two of them take it through 1, 2, 1, 0,
    // and busyChanged() is emitted only at the first and last step.
    ++m_busy;
    if (m_busy == 1)
        emit busyChanged();
    BackgroundQueue *queue = m_queue;
    QPointer<SoundImport> self(this);
    // The work captures just the paths and the stop flag, so it does not depend on this object
    // still being there.
    queue->post([paths, stop = queue->stopFlag()] { return check(expand(paths, stop), stop); },
        [self, type](QList<Candidate> checked) {
            // The page went away meanwhile: nothing is added behind its back.
            if (self)
                self->apply(checked, type);
        });
}

void SoundImport::apply(const QList<Candidate> &candidates, qint64 type)
{
    Outcome outcome = plan(candidates, type);
    // The store is asked only when there is something to add, so a drop of nothing but duplicates
    // cannot report a failed write.
    if (!outcome.added.isEmpty() && !m_store.addMusics(outcome.added)) {
        outcome.writeFailed = true;
    }
    --m_busy;
    if (m_busy == 0)
        emit busyChanged();
    emit finished(notices(outcome));
}
