/*
 * Central error handling for the application. TkAlkalmazas::notify catches exceptions thrown from
 * any event handler and passes their text, prefixed with UtolsoMuvelet(), to AlkalmazasHiba.
 * AlkalmazasHiba logs a masked line and then picks a reaction: a database write message, silence,
 * an explanation from HibaSzabalyKeres, or an offer to open the error-report address. The same
 * notify also turns mouse wheel events into Up/Down key presses.
 */
#include "hibakezelo.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QTextStream>
#include <QUrlQuery>
#include <QWheelEvent>
#include <QWidget>
#include <exception>

#include "app/foundation/akcio.h"
#include "app/foundation/hibajelentes.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/ablak/uzenetablak.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
QString AktivAblakNev() {
    // A modal dialog is checked first, so an error inside it is logged under its name rather than
    // under the window behind it.
    if (QWidget *w = QApplication::activeModalWidget())
        return w->objectName();
    if (QWidget *w = QApplication::activeWindow())
        return w->objectName();
    return QString();
}

// The main window, owner of the report question.
QWidget *FoAblak() {
    // Returns null when no top-level widget has that object name; Kerdez then receives nullptr as
    // its parent.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frm_Main"))
            return w;
    return nullptr;
}

// A case-sensitive substring match against each pattern in turn.
bool Tartalmaz(const QString &s, std::initializer_list<const char *> minták) {
    for (const char *m : minták)
        if (s.contains(QString::fromUtf8(m)))
            return true;
    return false;
}
} // namespace

QString HibaNaploFajl() {
    // completeBaseName drops only the last suffix; the fallback covers an empty name.
    QString nev = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (nev.isEmpty())
        nev = QStringLiteral("TallerKert");
    return Utvonal(MunkaMappa(), nev + QStringLiteral(".log"));
}

QString HibaNaploSor(const QDateTime &ido, const QString &ablakNev, const QString &hibaSzoveg) {
    const QLocale l;
    return l.toString(ido.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           l.toString(ido.time(), QLocale::LongFormat) + QStringLiteral(" : ") + ablakNev +
           QStringLiteral(" - ") + hibaSzoveg;
}

bool HibaNaplozas(const QString &sor) {
    QFile f(HibaNaploFajl());
    // Append mode keeps earlier lines. If the file cannot be opened, nothing is written and the
    // function returns false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream ts(&f);
    ts.setEncoding(QStringConverter::Utf8);
    ts << sor << '\n';
    ts.flush();
    // The stream is flushed first so that a write error shows up in f.error() before the result is
    // decided.
    return f.error() == QFileDevice::NoError;
}

HibaSzabaly HibaSzabalyKeres(const QString &hiba, const QString &ablakNev) {
    // The first matching rule wins, so the order is the priority: a text containing both "Cannot
    // focus" and "(2006)" gets rule 1. Rule 2 depends only on the window name.
    if (Tartalmaz(hiba, {"List index out of bounds", "Cannot focus", "Cannot open clipboard"}))
        return {1, QString()};
    if (ablakNev == QLatin1String("QRStandardPreview"))
        return {2, QStringLiteral(
                       "Nyomtatási probléma, vagy érvénytelen nyomtató: Rendszer menü / Beállítások alatt "
                       "válasszon ki érvényes nyomtatót, és indítsa újra a programot.")};
    if (Tartalmaz(hiba, {"Printer index out of range", "Printer selected is not valid",
                         "There is no default printer currently selected"}))
        return {
            3, QStringLiteral("Érvénytelen nyomtató: Rendszer menü / Beállítások alatt válasszon ki érvényes "
                              "nyomtatót, és indítsa újra a programot.")};
    if (Tartalmaz(hiba, {"A component named qr"}))
        return {4, QStringLiteral("Nyomtatási probléma: indítsa újra a programot.")};
    if (Tartalmaz(hiba, {"not a valid floating point value for", "Invalid input value"}))
        return {5, QStringLiteral("Érvénytelen érték, ESC, majd add meg az újat.")};
    if (Tartalmaz(hiba, {"(2003)", "(2005)", "(2006)", "(2013)"}))
        return {6, QStringLiteral(
                       "Internet kapcsolat megszakadt. Ellenőrizze, majd a program újraindítása szükséges.")};
    if (Tartalmaz(hiba, {"(1213)"}))
        return {7, QStringLiteral("Adatbázis elérés probléma (1213), a program újraindítása szükséges.")};
    return {8, QString()};
}

void AlkalmazasHiba(const QString &hibaSzoveg) {
    const QString ablak = AktivAblakNev();
    // The line is logged before the reentrancy check, so nested errors still reach the log.
    HibaNaplozas(HibaNaploSor(Most(), ablak, HibaSzovegTisztit(hibaSzoveg)));
    // An error raised while one of our boxes is open (a grid repainting behind it that fails again)
    // is logged only, instead of stacking boxes without end.
    static bool fut = false;
    if (fut)
        return;
    fut = true;
    // The destructor clears the flag on every return below.
    const struct Vege {
        ~Vege() { fut = false; }
    } vege;

    // A lock held too long, a full disk or a read-only database is no fault of the program: the user
    // gets its own message and no offer to send a report.
    if (const QString iras = AdatbazisIrasHiba(hibaSzoveg); !iras.isEmpty()) {
        HibaUzenet(iras);
        return;
    }
    const HibaSzabaly sz = HibaSzabalyKeres(hibaSzoveg, ablak);
    if (sz.szabaly == 1)
        return;
    if (sz.szabaly < 8) {
        HibaUzenet(sz.uzenet);
        return;
    }
    // This message is shown in addition to the report question, not instead of it.
    if (hibaSzoveg.contains(QLatin1String("(1267)")))
        HibaUzenet(
            QStringLiteral("Helytelen adatbázis kódlap beállítás (1267). Jelezze rendszergazdájának."));
    if (!Kerdez(QStringLiteral("Kérem, az alábbi hibaüzenetet az OK gombra kattintva küldje el nekünk:\r\n") +
                    hibaSzoveg + QStringLiteral("\r\nNyomja meg az OK gombot!"),
                QStringLiteral("Hiba"), FoAblak(), UzenetTipus::Hiba))
        return;
    // Opened only after the user confirms the question.
    KulsoMegnyit(HibajelentesCim(ablak, hibaSzoveg).toString(QUrl::FullyEncoded));
}

TkAlkalmazas::TkAlkalmazas(int &argc, char **argv) : QApplication(argc, argv) {
    UzenetAblakokBeallit();
}

bool TkAlkalmazas::notify(QObject *cel, QEvent *e) {
    // Every wheel event aimed at a widget is replaced by an Up or Down key press, sent to the
    // focus widget (or to the target when nothing has focus), and the wheel event never reaches
    // its target. The vertical delta wins: a positive value gives Key_Up, and zero or negative
    // gives Key_Down; for example, y = +120 gives Up.
    if (e->type() == QEvent::Wheel && cel->isWidgetType()) {
        auto *w = static_cast<QWheelEvent *>(e);
        const int irany = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
        QWidget *celWidget =
            QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(cel);
        QKeyEvent k(QEvent::KeyPress, irany > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        // The key event goes back through this function, so exceptions from its handler are caught
        // as well.
        return notify(celWidget, &k);
    }
    try {
        return QApplication::notify(cel, e);
    } catch (const AdatbazisHiba &h) {
        AlkalmazasHiba(UtolsoMuvelet() + QLatin1Char('-') + h.Uzenet());
    } catch (const std::exception &h) {
        AlkalmazasHiba(UtolsoMuvelet() + QLatin1Char('-') + QString::fromUtf8(h.what()));
    } catch (...) {
        AlkalmazasHiba(UtolsoMuvelet() + QStringLiteral("-Ismeretlen hiba"));
    }
    // After a caught exception, the event is reported as not handled.
    return false;
}
