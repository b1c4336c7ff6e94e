#pragma once
// The application-wide error handler: every error that no window catches ends here.
#include <QApplication>
#include <QString>

// Logs the error text (UtolsoMuvelet + "-" + message), then explains it in Hungarian or offers a report.
void AlkalmazasHiba(const QString &hibaSzoveg);

// QApplication that routes exceptions escaping an event handler to AlkalmazasHiba, and turns every
// mouse-wheel turn into an Up or Down key press so grids and lists move one row per notch.
class TkAlkalmazas : public QApplication {
    Q_OBJECT
public:
    TkAlkalmazas(int &argc, char **argv);
    bool notify(QObject *cel, QEvent *e) override;
};
