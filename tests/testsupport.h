#pragma once
// Test fixture helpers: a temporary home and working folder, pre-answered message boxes.
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <memory>

#include "shared/uzenet.h"

#include <functional>

class QSqlDatabase;

// Points HOME, XDG_* and the working folder at a fresh temporary folder and calls MappakInit,
// so nothing touches the user's real configuration. Message boxes are recorded and answered
// with `valasz` (Yes/OK = true). Restores the real message boxes when destroyed.
class TesztKornyezet {
public:
    TesztKornyezet();
    ~TesztKornyezet();
    QString Gyoker() const;       // the temporary folder
    QString ProgramMappa() const; // a fake program folder inside it
    QList<UzenetAdat> uzenetek;   // message boxes shown, in order
    QList<bool> valaszok;         // answers given to the next boxes (front first); empty: `valasz`
    bool valasz = true;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs the steps on the modal dialog once its event loop is running (call it just before the code
// that opens the dialog). A dialog the steps left open is rejected, so a failed check never hangs.
void Modalban(std::function<void(QDialog *)> lepesek);

// Runs the statement with its values; a failure fails the running test with the engine's message and
// the statement, and gives false.
bool TesztSql(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &ertekek = {});
// The first field of the first row; "<nincs>" when the statement fails or gives no row.
QVariant TesztErtek(const QSqlDatabase &db, const QString &sql);

// Every field of every row of the table in key order, to see that a failed action changed nothing.
QString TablaLenyomat(const QSqlDatabase &db, const QString &tabla);

// Handles the modal windows in the order they open: each step gets the next new modal window once
// its event loop runs. A window left open with no step for it is rejected after a while, so a wrong
// turn fails the test instead of hanging it.
class Modalok : public QObject {
public:
    using Lepes = std::function<void(QWidget *)>;

    explicit Modalok(QList<Lepes> lepesek) : m_lepesek(std::move(lepesek)) {
        m_ora.setInterval(10);
        connect(&m_ora, &QTimer::timeout, this, [this] { Figyel(); });
        m_ora.start();
    }
    ~Modalok() override { m_ora.stop(); }

    bool Elfogyott() const { return m_lepesek.isEmpty(); }
    bool Beragadt() const { return m_beragadt; }

private:
    void Figyel() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || m_fut) {
            m_var = 0;
            return;
        }
        // A window already handled (its step is over) or one with no step left.
        if (w == m_utolso || m_lepesek.isEmpty()) {
            if (++m_var > 300) {
                m_beragadt = true;
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
            }
            return;
        }
        m_utolso = w;
        m_var = 0;
        m_fut = true;
        const Lepes lepes = m_lepesek.takeFirst();
        // Run from a timer of its own: a step that opens a nested modal window blocks there, while
        // this poll goes on for the nested one.
        QTimer::singleShot(0, w, [this, w, lepes] {
            m_fut = false;
            // The offscreen platform leaves the activation with the window the dialog was opened over.
            w->activateWindow();
            QApplication::setActiveWindow(w);
            lepes(w);
        });
    }

    QList<Lepes> m_lepesek;
    QPointer<QWidget> m_utolso;
    QTimer m_ora;
    bool m_fut = false;
    bool m_beragadt = false;
    int m_var = 0;
};
