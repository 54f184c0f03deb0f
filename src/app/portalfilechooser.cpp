/*
 * Turns one open() call into a request to the desktop portal and one later signal: accepted,
 * rejected or unavailable. open() packs title, filters and folder into D-Bus values, subscribes to
 * the Response signal on a predicted request path, then sends the call. That path,
 * m_pendingRequest, is the shared state: non-empty means busy, and finishRequest() clears it
 * before the outcome is signalled. An error reply ends in giveUp(), a portal's answer in
 * onResponse().
 */
#include "app/portalfilechooser.h"

#include "board/portalrequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

namespace {

const QString fileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");

} // namespace

// Needed for QVariant::fromValue() on the filters in open().
Q_DECLARE_METATYPE(PortalFileChooser::Glob)
Q_DECLARE_METATYPE(PortalFileChooser::Filter)

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFileChooser::Glob &glob)
{
    // Goes out as the D-Bus structure (us); the order of the fields is the wire format.
    argument.beginStructure();
    argument << glob.kind << glob.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFileChooser::Glob &glob)
{
    // Must read in the order the writer above uses, or the types no longer line up.
    argument.beginStructure();
    argument >> glob.kind >> glob.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFileChooser::Filter &filter)
{
    // Nests the globs as an array of structures: (sa(us)).
    argument.beginStructure();
    argument << filter.label << filter.globs;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFileChooser::Filter &filter)
{
    argument.beginStructure();
    argument >> filter.label >> filter.globs;
    argument.endStructure();
    return argument;
}

PortalFileChooser::PortalFileChooser(QObject *parent)
    : PortalFileChooser(QDBusConnection::sessionBus(), parent)
{
}

PortalFileChooser::PortalFileChooser(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // QtDBus can marshal these types inside the options map once they are registered, the lists as
    // well as their elements.
    qDBusRegisterMetaType<Glob>();
    qDBusRegisterMetaType<QList<Glob>>();
    qDBusRegisterMetaType<Filter>();
    qDBusRegisterMetaType<QList<Filter>>();
}

QList<PortalFileChooser::Filter> PortalFileChooser::portalFilters(const QStringList &nameFilters)
{
    QList<Filter> filters;
    for (const QString &nameFilter : nameFilters) {
        // Searching from the end lets a label hold parentheses of its own: "Audio (lossy) (*.mp3
        // *.ogg)" gives the label "Audio (lossy)" and two globs. A missing ")" gives -1, which the
        // check below catches as close < open.
        const qsizetype open = nameFilter.lastIndexOf(u'(');
        const qsizetype close = nameFilter.lastIndexOf(u')');
        if (open < 0 || close < open)
            continue;
        Filter filter;
        filter.label = nameFilter.left(open).trimmed();
        const QStringList patterns =
            nameFilter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
        for (const QString &pattern : patterns)
            filter.globs.append({0, pattern});
        if (filter.globs.isEmpty())
            continue;
        // "(*.wav *.ogg)" has nothing before the parenthesis, so it is labelled "*.wav *.ogg".
        if (filter.label.isEmpty())
            filter.label = patterns.join(u' ');
        filters.append(filter);
    }
    return filters;
}

QString PortalFileChooser::parentWindowHandle() const
{
    if (!m_parentWindow || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // The window id is written in hexadecimal without a 0x prefix: id 255 becomes "x11:ff".
    return QStringLiteral("x11:%1").arg(m_parentWindow->winId(), 0, 16);
}

void PortalFileChooser::open()
{
    if (busy())
        return;
    if (!m_bus.isConnected()) {
        // Said after open() returns, as a portal's answer would be.
        QTimer::singleShot(0, this, &PortalFileChooser::unavailable);
        return;
    }
    // The counter gives each request of this object a new token, starting at 1.
    const QString token = QStringLiteral("vornellefile%1").arg(++m_tokenCounter);
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("multiple"), false}};
    const QList<Filter> filters = portalFilters(m_nameFilters);
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.first()));
    }
    if (m_currentFolder.isLocalFile() && QFileInfo(m_currentFolder.toLocalFile()).isAbsolute()) {
        // A path as bytes, ending in NUL, as the portal takes it.
        QByteArray folder = QFile::encodeName(m_currentFolder.toLocalFile());
        // QByteArray does not count its implicit terminator in its size, so the NUL has to be
        // appended to be sent.
        folder.append('\0');
        options.insert(QStringLiteral("current_folder"), folder);
    }

    // Listen before asking, so that a quick answer is not missed.
    m_pendingRequest = portalrequest::pathFor(m_bus, token);
    m_bus.connect(portalrequest::service, m_pendingRequest, portalrequest::interface,
                  QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    emit busyChanged();

    auto *watcher = portalrequest::call(m_bus, fileChooserInterface, QStringLiteral("OpenFile"),
                                        {parentWindowHandle(), m_title, options}, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *finished) {
                // Deferred, because the watcher is still emitting this signal.
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    giveUp();
                    return;
                }
                // An older portal answers on a path of its own choosing.
                const QString answeredOn = reply.value().path();
                // The Response may have been handled before this reply; subscribing again then
                // would leave the object busy with nothing left to end it.
                if (!busy() || answeredOn == m_pendingRequest)
                    return;
                // Uses the old path, so it has to come before the assignment below. The object
                // stays busy throughout, hence no busyChanged().
                m_bus.disconnect(portalrequest::service, m_pendingRequest,
                                 portalrequest::interface, QStringLiteral("Response"), this,
                                 SLOT(onResponse(uint, QVariantMap)));
                m_pendingRequest = answeredOn;
                m_bus.connect(portalrequest::service, m_pendingRequest, portalrequest::interface,
                              QStringLiteral("Response"), this,
                              SLOT(onResponse(uint, QVariantMap)));
            });
}

void PortalFileChooser::finishRequest()
{
    // Needs the path that the next line clears.
    m_bus.disconnect(portalrequest::service, m_pendingRequest, portalrequest::interface,
                     QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    m_pendingRequest.clear();
    emit busyChanged();
}

void PortalFileChooser::giveUp()
{
    // A request already ended by its Response has reported its outcome, so a late error adds no
    // second signal.
    if (!busy())
        return;
    finishRequest();
    emit unavailable();
}

void PortalFileChooser::onResponse(uint response, const QVariantMap &results)
{
    if (!busy())
        return;
    // Done before the outcome is emitted, so that a handler may call open() again at once.
    finishRequest();
    // 0: chosen; 1: cancelled by the user; 2: ended some other way.
    if (response == 2) {
        emit unavailable();
        return;
    }
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    // Without "uris" the URL is empty and not a local file, so even response 0 ends in rejected().
    const QUrl chosen = uris.isEmpty() ? QUrl() : QUrl(uris.first());
    if (response != 0 || !chosen.isLocalFile()) {
        emit rejected();
        return;
    }
    emit accepted(chosen);
}
