#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class QDBusMessage;

// The desktop's own file chooser, through the FileChooser portal on the
// session bus (GNOME's, KDE's…): asks for one file to open and reports the
// answer later, never blocking the window. Where no portal answers (no
// session bus, no portal, one without a file chooser) it says unavailable(),
// and the caller opens the platform's dialog instead.
class PortalFileChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title MEMBER m_title NOTIFY titleChanged)
    // As a file dialog takes them: "label (glob glob …)"; the portal shows
    // the label alone.
    Q_PROPERTY(QStringList nameFilters MEMBER m_nameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(QUrl currentFolder MEMBER m_currentFolder NOTIFY currentFolderChanged)
    // The window the chooser belongs to (X11 only: a portal cannot be told
    // a Wayland window without exporting it).
    Q_PROPERTY(QWindow *parentWindow MEMBER m_parentWindow NOTIFY parentWindowChanged)
    // A chooser is open and has not answered yet.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit PortalFileChooser(QObject *parent = nullptr);
    PortalFileChooser(QDBusConnection bus, QObject *parent);

    struct Glob
    {
        uint kind = 0; // 0: a glob pattern, 1: a MIME type
        QString pattern;
        bool operator==(const Glob &) const = default;
    };
    struct Filter
    {
        QString label;
        QList<Glob> globs;
        bool operator==(const Filter &) const = default;
    };
    // The portal's filters for a file dialog's name filters; a filter
    // without a pattern list is left out.
    static QList<Filter> portalFilters(const QStringList &nameFilters);

    bool busy() const { return !m_pendingRequest.isEmpty(); }

    // Asks for a file; one request at a time (a second open() while one is
    // answered does nothing).
    Q_INVOKABLE void open();

signals:
    void accepted(const QUrl &selectedFile);
    void rejected();
    void unavailable();
    void titleChanged();
    void nameFiltersChanged();
    void currentFolderChanged();
    void parentWindowChanged();
    void busyChanged();

private slots:
    void onResponse(uint response, const QVariantMap &results);

private:
    QString parentWindowHandle() const;
    void finishRequest();
    void giveUp();

    QDBusConnection m_bus;
    QString m_title;
    QStringList m_nameFilters;
    QUrl m_currentFolder;
    QPointer<QWindow> m_parentWindow;
    QString m_pendingRequest;
    int m_tokenCounter = 0;
};
