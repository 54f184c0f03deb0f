#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class BoardState;

// The state of a window's notice overlay: one short message at a time, in the
// success or the error style, shown for `duration` ms. The overlay draws it
// and runs the timer; what happens when a notice goes away lives here.
class Notices : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("board/boardstate.h")
    QML_ELEMENT

    Q_PROPERTY(BoardState *state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(bool isError READ isError NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(int duration READ duration CONSTANT)

public:
    explicit Notices(QObject *parent = nullptr);
    explicit Notices(BoardState *state, QObject *parent = nullptr);

    BoardState *state() const { return m_state; }
    void setState(BoardState *state);

    bool isShown() const { return m_kind != Kind::None; }
    bool isError() const { return m_kind == Kind::Error; }
    const QString &text() const { return m_text; }
    // Every notice hides itself after one second.
    int duration() const { return 1000; }

    // Shows a notice. One that is still up is ended first, with everything its
    // end does, so a pending library change is never left waiting behind an
    // error notice.
    Q_INVOKABLE void showSuccess(const QString &text);
    Q_INVOKABLE void showError(const QString &text);
    // The notice's time is up (or the user dismissed it): hides it and runs
    // its end. Does nothing when no notice is shown.
    Q_INVOKABLE void finish();

    // The end of a success notice: the library changes that were waiting for
    // it (a paste, a favourite) reach the list now.
    void successEnded();
    void errorEnded();

signals:
    void stateChanged();
    void changed();
    // After a notice has gone and its end has run.
    void ended(bool wasError);

private:
    enum class Kind { None, Success, Error };

    void show(Kind kind, const QString &text);

    QPointer<BoardState> m_state;
    Kind m_kind = Kind::None;
    QString m_text;
};
