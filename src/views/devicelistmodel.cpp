/*
 * Presents a device list with one extra row in front, so device i of m_shown sits on row i + 1.
 * setDevices() replaces the whole list under a model reset, while data(), rowOf() and nameAt()
 * read it through that shift of one.
 */
#include "views/devicelistmodel.h"

DeviceListModel::DeviceListModel(Kind kind, QObject *parent)
    : QAbstractListModel(parent), m_kind(kind)
{
}

void DeviceListModel::setDevices(const QList<Device> &now)
{
    // Compares names, descriptions and order; an equal list causes no reset, so views need not
    // rebuild.
    if (now == m_shown)
        return;
    // Devices come and go a few at a time and rarely; the list is short.
    beginResetModel();
    m_shown = now;
    endResetModel();
}

int DeviceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size()) + 1;
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    // Past this check the row lies within 0 to m_shown.size(), so at(row - 1) is in range for rows
    // above 0.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case NameRole:
        return row == 0 ? QString() : m_shown.at(row - 1).name;
    case Qt::DisplayRole:
    case LabelRole:
        if (row > 0) {
            const Device &device = m_shown.at(row - 1);
            return device.description.isEmpty() ? device.name : device.description;
        }
        return m_kind == Kind::Playback ? tr("系统默认") : tr("无");
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return {{NameRole, "name"}, {LabelRole, "label"}};
}

int DeviceListModel::rowOf(const QString &name) const
{
    if (name.isEmpty())
        return 0;
    // If a name occurs twice, the first row wins.
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown.at(i).name == name)
            return i + 1;
    }
    return 0;
}

QString DeviceListModel::nameAt(int row) const
{
    return row > 0 && row <= m_shown.size() ? m_shown.at(row - 1).name : QString();
}
