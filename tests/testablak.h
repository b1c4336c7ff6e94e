#pragma once
// Test helpers for modal windows: pre-planned steps on each dialog as it opens.
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

// Runs the steps on the modal dialog once its event loop is running (call it just before the code
// that opens the dialog). A dialog the steps left open is rejected, so a failed check never hangs.
void Modalban(std::function<void(QDialog *)> lepesek);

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

// Types the text into the box a dialog asks with (the text prompt, or the dialog's first line edit) and
// presses its OK (Return).
void Valaszol(QWidget *w, const QString &szoveg);
