#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BackgroundQueue;

// The desktop entry that starts the board at login: a file in the user's
// XDG autostart folder, nothing else. The folder is shared with every other
// program and may hold anything at our name, a symbolic link included: the
// entry is written to a fresh file of its own beside it and renamed over the
// name, and removing it unlinks the name alone. Never touches the file a
// link at the name points to.
class AutostartEntry
{
public:
    // folder: the autostart folder (made when missing); fileName: the
    // entry's name in it.
    AutostartEntry(QString folder, QString fileName);

    // $XDG_CONFIG_HOME/autostart
    [[nodiscard]] static QString defaultFolder();
    // <app id>.desktop
    [[nodiscard]] static QString defaultFileName();
    // What the entry says: the board, started in the background.
    [[nodiscard]] static QByteArray contents(const QString &command);

    // Whether a regular file (not a link) is at the name.
    [[nodiscard]] bool exists() const;
    // Puts `contents` at the name; an empty text when done, else why not.
    [[nodiscard]] QString write(const QByteArray &contents) const;
    // Takes the name away (whatever it is); an empty text when done or
    // there was nothing, else why not.
    [[nodiscard]] QString remove() const;

    [[nodiscard]] QString path() const;

private:
    QString m_folder;
    QString m_fileName;
};

// "登录时启动" as the settings sheet sees it: whether the entry is there,
// and switching it. The folder is looked at and written on a thread of its
// own; `enabled` follows once that is done (and says again what is there
// when a write fails, with the reason in `problem`).
class LoginStart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit LoginStart(QObject *parent = nullptr);
    LoginStart(AutostartEntry entry, QObject *parent);
    ~LoginStart() override;

    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    [[nodiscard]] QString problem() const { return m_problem; }

signals:
    void enabledChanged();
    void problemChanged();
    // A write or removal asked for has been carried out (or has failed).
    void settled();

private:
    void apply(bool on, const QString &problem);

    AutostartEntry m_entry;
    std::unique_ptr<BackgroundQueue> m_queue;
    bool m_enabled = false;
    QString m_problem;
};
