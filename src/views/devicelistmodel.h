#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A list to choose an audio device from: a first row that stands for no
// particular device ("系统默认" for playback, "无" for a microphone), then
// the server's devices by their human names. The rows carry the stable name
// that the settings keep (empty for the first row). The owner object hands it
// the server's devices as plain data whenever they change: the views know
// nothing of the audio server.
class DeviceListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Device lists come from the board")

public:
    enum class Kind { Playback, Capture };
    enum Role { NameRole = Qt::UserRole + 1, LabelRole };
    Q_ENUM(Role)

    struct Device
    {
        QString name;        // stable: kept in the settings
        QString description; // human: shown in the list
        friend bool operator==(const Device &, const Device &) = default;
    };

    explicit DeviceListModel(Kind kind, QObject *parent = nullptr);

    // The server's devices now; the list changes only when they differ.
    void setDevices(const QList<Device> &devices);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of a stable name; 0 (the first row) for empty or unknown.
    Q_INVOKABLE int rowOf(const QString &name) const;
    // The stable name on a row; empty for the first row or out of range.
    Q_INVOKABLE QString nameAt(int row) const;

private:
    const Kind m_kind;
    QList<Device> m_shown;
};
