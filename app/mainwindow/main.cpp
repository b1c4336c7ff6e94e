/*
 * The main window of the ledger: it builds every command once through Uj, which checks the user's
 * rights at the moment the command is triggered, then the menus, the tool bars and the grid over
 * the Fokonyv query. Letrehoz sets the startup order: widgets, configuration, opening the book,
 * settings and login, then the Fokonyv and a second FeluletEpit that attaches the grid model, and
 * last the cash box. The Beall() settings, m_fokonyv and m_modell are shared by nearly every
 * handler, so each handler that can run without a book checks m_fokonyv first. AdatbazisValt
 * switches books by trying the new one on a separate connection and tearing down the old ledger
 * only once that try has passed. A fading splash window and the about dialog complete the file.
 */
#include "app/mainwindow/main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/admin/adatbazisok.h"
#include "app/admin/atvetelablak.h"
#include "app/admin/beallit.h"
#include "app/admin/belepes.h"
#include "app/admin/felhasznalo.h"
#include "app/admin/sqlablak.h"
#include "app/admin/tulajdonos.h"
#include "app/cheques/csekkfizet.h"
#include "app/cheques/esedekesablak.h"
#include "app/cheques/tartozas.h"
#include "app/cheques/torzscsekk.h"
#include "app/export/grid2html.h"
#include "app/export/hatarolt.h"
#include "app/foundation/akcio.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/hibakezelo.h"
#include "app/foundation/logo.h"
#include "app/foundation/nyomtato.h"
#include "app/foundation/oszlopkiemel.h"
#include "app/foundation/parbeszed.h"
#include "app/help/sugo.h"
#include "app/ledger/bankimportablak.h"
#include "app/ledger/egyenlegablak.h"
#include "app/ledger/fokonyv.h"
#include "app/ledger/rekordparancs.h"
#include "app/ledger/szerkeszt.h"
#include "core/konyvcim.h"
#include "app/ledger/szuroablak.h"
#include "app/masterdata/koltsegkeretablak.h"
#include "app/masterdata/valasztok.h"
#include "app/online/hirfolyam.h"
#include "app/online/programok.h"
#include "app/reports/elorejelzesablak.h"
#include "app/reports/grafikonablak.h"
#include "app/reports/rptRiportok.h"
#include "core/archiv.h"
#include "core/atvezetespar.h"
#include "core/egyenleg.h"
#include "core/jogosultsag.h"
#include "core/koltsegkeret.h"
#include "core/visszavonas.h"
#include "shared/ablak/ablakhely.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/ablak/jelszokeres.h"
#include "shared/adatbazis.h"
#include "shared/inifajl.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

// Every call in this window reaches the open book through this connection name.
const QString Tfrm_Main::KapcsolatNev = QStringLiteral("tallerkert");

namespace {
// The default base for the help and home page links; the Vegpontok section of the ini can replace
// it through Vegpont.
const QString HelpHost = QStringLiteral("https://kektoll.hu/");

const QString Tamogatas = QStringLiteral("info@kektoll.hu");

// Theme icon names of the commands, with the style's icon for desktops without such a theme.
QIcon MenuIkon(const QString &nev) {
    // The table is built once on first use; a name that is not in it gets SP_FileIcon as its
    // fallback.
    static const QHash<QString, QStyle::StandardPixmap> tartalek{
        {QStringLiteral("go-home"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton},
        {QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("appointment-new"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("document-new"), QStyle::SP_FileIcon},
        {QStringLiteral("edit-copy"), QStyle::SP_FileLinkIcon},
        {QStringLiteral("document-properties"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("edit-delete"), QStyle::SP_TrashIcon},
        {QStringLiteral("document-print"), QStyle::SP_DriveFDIcon},
        {QStringLiteral("document-print-preview"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogListView},
        {QStringLiteral("text-html"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("mail-message-new"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("go-next"), QStyle::SP_ArrowForward},
        {QStringLiteral("go-previous"), QStyle::SP_ArrowBack},
        {QStringLiteral("contact-new"), QStyle::SP_DirIcon},
        {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("preferences-system"), QStyle::SP_ComputerIcon},
        {QStringLiteral("list-add"), QStyle::SP_ArrowUp},
        {QStringLiteral("list-remove"), QStyle::SP_ArrowDown},
        {QStringLiteral("help-browser"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("system-software-update"), QStyle::SP_BrowserReload},
        {QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("system-log-out"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("x-office-presentation"), QStyle::SP_FileDialogListView},
    };
    return Ikon(nev, tartalek.value(nev, QStyle::SP_FileIcon));
}

// The value of key `kulcs` in the Vegpontok section of the ini, with `alap` as the default.
QString Vegpont(const QString &kulcs, const QString &alap) {
    return IniOlvas(QStringLiteral("Vegpontok"), kulcs, alap);
}
// An event filter given as a function; true swallows the event.
class EsemenySzuro : public QObject {
public:
    // The filter owns the function; being a child of `szulo`, it is deleted with the object it
    // watches.
    EsemenySzuro(QObject *szulo, std::function<bool(QEvent *)> f) : QObject(szulo), m_f(std::move(f)) {}
    // The watched object is ignored: the function sees only the event and decides alone whether to
    // swallow it.
    bool eventFilter(QObject *, QEvent *e) override { return m_f(e); }

private:
    std::function<bool(QEvent *)> m_f;
};

// Draws a selected row's text in its own colour when the row has one (a future row's silver).
class FokonyvCellaRajzolo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only selected cells are changed, and the colour is set for both active and inactive palettes
    // so the row keeps its colour when the grid loses focus.
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        if (o->state & QStyle::State_Selected) {
            const QVariant szin = i.data(Qt::ForegroundRole);
            if (szin.canConvert<QColor>()) {
                o->palette.setColor(QPalette::Active, QPalette::HighlightedText, szin.value<QColor>());
                o->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, szin.value<QColor>());
            }
        }
    }
};
} // namespace

// -----------------------------------------------------------------------------------------------

Tfrm_Main::Tfrm_Main(QWidget *szulo) : Tfrm_Main(Inditas{}, szulo) {}

// Creates the three one-shot timers and then builds the window; each timer's handler stops the
// timer first, so it fires once per start.
Tfrm_Main::Tfrm_Main(const Inditas &inditas, QWidget *szulo) : QMainWindow(szulo), m_inditas(inditas) {
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("TállérKert"));
    resize(992, 641);
    m_timer1 = new QTimer(this);
    m_timer2 = new QTimer(this);
    m_timerHirek = new QTimer(this);
    // 1.5 s after showing, the overdue cheques; 0.2 s after a failed start, the close; 10 s after
    // showing, the news check.
    m_timer1->setInterval(1500);
    m_timer2->setInterval(200);
    m_timerHirek->setInterval(10000);
    connect(m_timer1, &QTimer::timeout, this, [this] {
        m_timer1->stop();
        LejartCsekkMutat();
    });
    connect(m_timerHirek, &QTimer::timeout, this, [this] {
        m_timerHirek->stop();
        HirEllenoriz(this);
    });
    // Closing from the event loop lets a window whose startup failed be torn down after the
    // constructor has returned.
    connect(m_timer2, &QTimer::timeout, this, [this] {
        m_timer2->stop();
        close();
    });
    // Letrehoz runs last, because it may start m_timer2 and needs the timers to exist.
    Letrehoz();
}

// The ledger is deleted before its undo history is cleared and the connection is closed, so its
// queries never outlive the database they read.
Tfrm_Main::~Tfrm_Main() {
    ElozmenyValtozasElenged(this);
    delete m_fokonyv;
    m_fokonyv = nullptr;
    ElozmenyTorol(Adatbazis());
    AdatbazisBezar(KapcsolatNev);
}

// The false means the named connection is only looked up, never opened here.
QSqlDatabase Tfrm_Main::Adatbazis() const {
    return QSqlDatabase::database(KapcsolatNev, false);
}

// Each startup step runs only when the ones before it succeeded, and the first failure sets
// m_indulasiHiba for the rest.
void Tfrm_Main::Letrehoz() {
    QDir().mkpath(Utvonal(MunkaMappa(), QStringLiteral("Html")));
    // First pass: m_fokonyv is still null, so this builds the actions, menus, tool bars and empty
    // widgets and returns before the grid model.
    FeluletEpit();
    if (!KonfigBetolt(m_inditas.valaszto))
        m_indulasiHiba = true;
    if (!m_indulasiHiba && !AdatbazisNyit())
        m_indulasiHiba = true;
    if (!m_indulasiHiba) {
        BeallitOlvas();
        // The stored font size is applied before the login dialog, so that dialog already uses it.
        BetuMeretBeallit(Beall().fontSize);
        if (Beall().vanBelep) {
            // The user and rights are cleared first, so a failed or cancelled login leaves no
            // rights behind.
            Beall().felhasznalo.clear();
            Beall().jogok = Jogok();
            try {
                // Anything but "OK" ends the program before the ledger shows.
                if (!Belepes(Adatbazis())) {
                    m_indulasiHiba = true;
                    m_belepesElmaradt = true;
                }
            } catch (const std::exception &h) {
                HibaUzenet(QStringLiteral("Ismeretlen hiba, indítsa újra a programot.\r\n") +
                               QString::fromUtf8(h.what()),
                           this);
                m_indulasiHiba = true;
            }
        } else {
            // Without a required login the user is the administrator with every right.
            Beall().felhasznalo = QStringLiteral("rendszergazda");
            // The four true flags give every right the Jogok struct holds.
            Beall().jogok = Jogok{true, true, true, true};
        }
    }
    if (!m_indulasiHiba) {
        // The ledger is created only after a successful login and gets the open connection.
        m_fokonyv = new Fokonyv(Adatbazis());
        // Second pass: the actions already exist (aBezar is found), so only the model and its
        // signal handlers are attached to the widgets.
        FeluletEpit();
        try {
            // The remembered cash box belongs to its data folder; a database without it opens on its
            // first cash box, so new rows never go into a box that is not there.
            const auto kassza = KasszaMegnyitashoz(Adatbazis(), Beall().kassza);
            // KasszaMegnyitashoz gives the key and name of a box that exists; without one the
            // remembered key is used with an empty name.
            if (kassza)
                KasszaValt(kassza->first, kassza->second);
            else
                KasszaValt(Beall().kassza, QString());
        } catch (const std::exception &h) {
            // Not inside an event handler yet: hand the error to the handler here.
            AlkalmazasHiba(UtolsoMuvelet() + QLatin1Char('-') + QString::fromUtf8(h.what()));
            m_indulasiHiba = true;
        }
    }
    // Runs on failure too, so the font commands' enabled state always matches the stored size.
    BetuAkciokFrissit();
    // A run without windows never closes on its own; otherwise the window closes 200 ms after the
    // event loop starts.
    if (m_indulasiHiba && !m_inditas.ablakokNelkul)
        m_timer2->start();
}

namespace {
// Opens the book (a folder or a server's URI). A server that asks for a password ~/.pgpass does not give
// gets it typed into a masked box; the password is used for this connection only and kept nowhere.
// `jelszo` (optional) is tried first and receives the password the server accepted, so a book tried on
// one connection and then opened on another asks only once.
QSqlDatabase KonyvNyitJelszoval(const QString &nev, const QString &kapcsolat, QString *hiba,
                                QString *jelszo = nullptr) {
    // The password the caller supplied, if any, is tried before any prompt.
    QString adott = jelszo ? *jelszo : QString();
    QSqlDatabase db;
    // Jelszoval makes the tries, passing each password and an error slot to the lambda; the lambda
    // reports success through the connection's validity, and db keeps the last attempt.
    Jelszoval(nev, &adott, hiba, [&](const QString &j, QString *h) {
        db = KonyvMegnyit(nev, kapcsolat, h, j);
        return db.isValid();
    });
    if (jelszo)
        *jelszo = adott;
    return db;
}
} // namespace

// `jelszo` is passed on to the first try; on failure the reason is reported here and false is
// returned.
bool Tfrm_Main::AdatbazisNyit(const QString &jelszo) {
    QString hiba, adott = jelszo;
    const QSqlDatabase db = KonyvNyitJelszoval(Beall().adatMappa, KapcsolatNev, &hiba, &adott);
    if (!db.isValid() || !db.isOpen()) {
        HibaUzenet(QStringLiteral("Adatbázis megnyitása sikertelen\r\n") + hiba, this);
        return false;
    }
    // The same connection becomes the scratch database that KeretJelzes and KeretJelzesFrissit
    // query.
    ScratchAdatbazisBeallit(db);
    // The title says which book is open, so a restored copy is never taken for the original.
    setWindowTitle(FoablakCim(Beall().adatbazisNev));
    return true;
}

// Reads the settings row: "I" in vanbelep means a login is required, and a NULL loan cash type
// becomes -1.
void Tfrm_Main::BeallitOlvas() {
    TkTabla t(Adatbazis());
    t.TablaNevBeallit(QStringLiteral("beallit"));
    t.Open();
    Beall().vanBelep = t.FieldByName(QStringLiteral("vanbelep")).toString() == QLatin1String("I");
    Beall().kasszatipKi = NullInt(t.FieldByName(QStringLiteral("kasszatip_ki")), -1);
    Beall().kasszatipVissza = NullInt(t.FieldByName(QStringLiteral("kasszatip_vissza")), -1);
    t.Close();
}

// Commands are found by object name; null before AkciokEpit has run, which FeluletEpit relies on.
QAction *Tfrm_Main::Akcio(const QString &nev) const {
    return findChild<QAction *>(nev);
}

// Creates a named command whose handler checks ParancsEngedett at trigger time, so a right changed
// after a login applies without rebuilding anything.
QAction *Tfrm_Main::Uj(const QString &nev, const QString &felirat, const QKeySequence &bill,
                       const QString &ikon, std::function<void()> tett, bool kesz) {
    // The rights come from the one table of commands.
    QAction *a = AkcioLetrehoz(this, nev, felirat, bill, [this, tett, nev] {
        // An empty `tett` makes the command a right check only.
        if (ParancsEngedett(nev, this) && tett)
            tett();
    });
    if (!ikon.isEmpty())
        a->setIcon(MenuIkon(ikon));
    // Commands built with `kesz` false stay disabled until other code enables them.
    a->setEnabled(kesz);
    return a;
}

// Creates every command once, by name, with its shortcut, icon and handler; MenukEpit and
// FeluletEpit later find them by these names.
void Tfrm_Main::AkciokEpit() {
    Uj(QStringLiteral("aKasszaValaszt"), QStringLiteral("Kassza"), Qt::Key_F7, QStringLiteral("go-home"),
       [this] {
           QString nev;
           // In selection mode the dialog returns the chosen key, or a negative value when
           // cancelled.
           const int k = KasszaKivalaszt(Beall().kassza, true, nev);
           if (k >= 0)
               KasszaValt(k, nev);
       });
    // The group makes "no filter" and "period filter" a radio pair, so exactly one is checked.
    m_szuresCsoport = new QActionGroup(this);
    QAction *sz0 = Uj(QStringLiteral("aSzur0"), QStringLiteral("Nincs szűrés"), Qt::Key_F6,
                      QStringLiteral("edit-clear"), [this] {
                          if (m_fokonyv)
                              m_fokonyv->SzuresTorol();
                      });
    QAction *sz1 = Uj(QStringLiteral("aSzur1"), QStringLiteral("Időszak szűrés"), {},
                      QStringLiteral("appointment-new"), [this] { SzuresIdoszakKer(); });
    for (QAction *a : {sz0, sz1}) {
        a->setCheckable(true);
        m_szuresCsoport->addAction(a);
    }
    // A new window starts with no filter.
    sz0->setChecked(true);
    // The partner, type, date and amount filters combine with each other, the period and the search.
    const auto szurot = [this](const std::function<bool(FokonyvSzuro &)> &kerdez) {
        if (!m_fokonyv)
            return;
        FokonyvSzuro sz = m_fokonyv->Szuro();
        if (kerdez(sz))
            m_fokonyv->SzuroBeallit(sz);
    };
    Uj(QStringLiteral("aSzurUgyfel"), QStringLiteral("Ügyfél…"), {}, QStringLiteral("system-users"),
       [szurot] {
           szurot([](FokonyvSzuro &sz) {
               QString nev;
               // -1 tells the picker that no partner is filtered yet.
               const int k = TetelUgyfelKivalaszt(sz.ugyfel.value_or(-1), nev);
               if (k < 0)
                   return false;
               sz.ugyfel = k;
               sz.ugyfelNev = nev;
               return true;
           });
       });
    Uj(QStringLiteral("aSzurTipus"), QStringLiteral("Típus…"), {}, QStringLiteral("view-list-details"),
       [this, szurot] {
           szurot([this](FokonyvSzuro &sz) {
               // TipusokValaszt replaces the key list and the name list in the copy in place.
               return TipusokValaszt(Adatbazis(), sz.tipusok, sz.tipusNevek, this);
           });
       });
    Uj(QStringLiteral("aSzurDatum"), QStringLiteral("Dátum…"), {}, QStringLiteral("x-office-calendar"),
       [szurot] {
           szurot([](FokonyvSzuro &sz) {
               // An open end of the date filter is offered as today.
               QDate tol = sz.tol.isValid() ? sz.tol : Ma(), ig = sz.ig.isValid() ? sz.ig : Ma();
               if (!IdoszakBekeres(tol, ig, QStringLiteral("Dátum szűrés")))
                   return false;
               sz.tol = tol;
               sz.ig = ig;
               return true;
           });
       });
    Uj(QStringLiteral("aSzurOsszeg"), QStringLiteral("Összeg…"), {}, {}, [this, szurot] {
        // Both ends of the copy are written only on OK, and each end may stay empty.
        szurot([this](FokonyvSzuro &sz) { return OsszegTartomanyBekeres(sz.osszegTol, sz.osszegIg, this); });
    });
    Uj(QStringLiteral("aSzurTorol"), QStringLiteral("Szűrés törlése"), {}, QStringLiteral("edit-clear"),
       [this] {
           if (m_fokonyv)
               m_fokonyv->SzuresTorol();
       });

    Uj(QStringLiteral("aUj"), QStringLiteral("Új"), Qt::Key_Insert, QStringLiteral("document-new"),
       [this] { KeretJelzes(Rekordparancs::aUj(*m_fokonyv, this)); });
    Uj(QStringLiteral("aUjFix"), QStringLiteral("Új fix tétel"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
       QStringLiteral("edit-copy"),
       [this] { KeretJelzes(Rekordparancs::aUjFix(*m_fokonyv, this)); });
    Uj(QStringLiteral("aAtvezetes"), QStringLiteral("Átvezetés"), QKeySequence(Qt::CTRL | Qt::Key_T),
       QStringLiteral("go-jump"), [this] { Rekordparancs::aAtvezetes(*m_fokonyv, this); });
    Uj(QStringLiteral("aBankImport"), QStringLiteral("Bankszámlakivonat importálása…"), {},
       QStringLiteral("document-open"), [this] {
           if (!m_fokonyv)
               return;
           // The ledger is reopened only when the import dialog reports that it wrote rows.
           if (BankImportMutat(Adatbazis(), m_fokonyv->AktualisKassza(), this))
               m_fokonyv->Ujranyit();
           // The selection is the current row alone: rows selected before the import may now be others.
           if (m_racs->selectionModel() && m_racs->currentIndex().isValid())
               m_racs->selectionModel()->select(m_racs->currentIndex(),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
           // The keyboard is the ledger's again (Ctrl+Z takes the import back), also where no window
           // manager gives the main window back its activation when the dialog closes.
           activateWindow();
           m_racs->setFocus(Qt::OtherFocusReason);
       });
    Uj(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), Qt::Key_F2,
       QStringLiteral("document-properties"),
       [this] { KeretJelzes(Rekordparancs::aSzerkeszt(*m_fokonyv, this)); });
    // The delete gets the keys of every selected row in row order, not just the current row.
    Uj(QStringLiteral("aTorol"), QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
       QStringLiteral("edit-delete"), [this] { Rekordparancs::aTorol(*m_fokonyv, this, KijeloltKulcsok()); });
    // Undo and redo of the ledger actions; the action's own rights are checked when it is undone.
    Uj(QStringLiteral("aVisszavon"), QStringLiteral("Visszavonás"), QKeySequence::Undo,
       QStringLiteral("edit-undo"), [this] { VisszavonasFuttat(false); });
    Uj(QStringLiteral("aUjra"), QStringLiteral("Újra"), QKeySequence(Qt::CTRL | Qt::Key_Y),
       QStringLiteral("edit-redo"), [this] { VisszavonasFuttat(true); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Every recorded action (an undo and a redo too) may change what a budget's month spent.
    ElozmenyValtozasFigyel(this, [this] {
        // Both the undo captions and the budget warning may depend on the recorded action.
        VisszavonasFrissit();
        KeretJelzesFrissit();
    });
    VisszavonasFrissit();
    // The three ledger print commands print the cash history; the output is chosen in its dialog.
    const auto kasszaTortenet = [this] {
        if (!m_fokonyv)
            return;
        QStringList szurok;
        for (const SzuroFelirat &f : SzuroFeliratok(m_fokonyv->Szuro()))
            szurok << f.szoveg;
        // The printout reuses the ledger's own SQL and parameters, so it shows exactly the rows
        // the grid shows.
        KasszaTortenetNyomtat(m_fokonyv->Qry()->SQL, m_fokonyv->AktualisKassza(),
                              m_fokonyv->AktualisKasszaNev(), m_fokonyv->Qry()->Parameterek(),
                              szurok.join(QStringLiteral(" · ")));
    };
    Uj(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P),
       QStringLiteral("document-print"), kasszaTortenet);
    Uj(QStringLiteral("aNyomtatkep"), QStringLiteral("Nyomtatási kép"), QKeySequence(Qt::CTRL | Qt::Key_K),
       QStringLiteral("document-print-preview"), kasszaTortenet);
    Uj(QStringLiteral("aNyomKassza"), QStringLiteral("Kasszatörténet"), {}, {}, kasszaTortenet);
    Uj(QStringLiteral("aExcelbe"), QStringLiteral("Excelbe..."), QKeySequence(Qt::CTRL | Qt::Key_E),
       QStringLiteral("x-office-spreadsheet"), [this] {
           if (!m_fokonyv || !m_modell)
               return;
           // CSV column headers come from the grid captions, keyed by field name.
           QHash<QString, QString> cimkek;
           for (const TkOszlop &o : m_modell->Oszlopok())
               cimkek.insert(o.mezo, o.cim);
           HataroltExport(m_fokonyv->Qry(), QStringLiteral("Kassza.csv"), cimkek, this);
       });
    Uj(QStringLiteral("aHtml"), QStringLiteral("HTML export"), QKeySequence(Qt::CTRL | Qt::Key_H),
       QStringLiteral("text-html"), [this] {
           if (m_fokonyv && m_racs)
               RacsHtml(m_racs, m_fokonyv->AktualisKasszaNev(), QString(), this);
       });
    Uj(QStringLiteral("aCsekkFizet"), QStringLiteral("Csekk"), Qt::Key_F5, QStringLiteral("mail-message-new"),
       [this] { PostolasUtan(CsekkFizetMutat()); })
        ->setToolTip(QStringLiteral("Csekkek fizetése"));
    Uj(QStringLiteral("aCsekkTipus"), QStringLiteral("Csekk típusok"), {}, {},
       [] { CsekkKivalaszt(-1, false); });
    Uj(QStringLiteral("aTartozik"), QStringLiteral("Tartozik"), {}, QStringLiteral("go-next"), [this] {
        PostolasUtan(TartozasMutat(true));
    })->setToolTip(QStringLiteral("Nekem tartozik"));
    Uj(QStringLiteral("aKovetel"), QStringLiteral("Követel"), {}, QStringLiteral("go-previous"),
       [this] { PostolasUtan(TartozasMutat(false)); });
    Uj(QStringLiteral("aKassza"), QStringLiteral("Kasszák"), Qt::Key_F9, QStringLiteral("go-home"), [this] {
        QString nev;
        // In maintenance mode (false) the list is edited rather than picked from; TorzsadatUtan
        // then applies what changed.
        KasszaKivalaszt(-1, false, nev);
        TorzsadatUtan();
    });
    Uj(QStringLiteral("aTorzsKasszaTipus"), QStringLiteral("Kassza típusok"), Qt::Key_F3, {}, [this] {
        KasszaTipKivalaszt(-1, false, 0);
        TorzsadatUtan();
    });
    Uj(QStringLiteral("aTorzsUgyfel"), QStringLiteral("Ügyfelek"), Qt::Key_F4, QStringLiteral("contact-new"),
       [this] {
           UgyfelKivalaszt(-1, false);
           TorzsadatUtan();
       });
    Uj(QStringLiteral("aKoltsegkeret"), QStringLiteral("Költségkeret"), QKeySequence(Qt::CTRL | Qt::Key_L),
       {}, [this] {
           // A double click in the window brings the ledger to that month, filtered to that type.
           int tipus = -1;
           // KoltsegkeretMutat returns the month period that was double-clicked, empty when none
           // was, and the type through `tipus`.
           const QString idoszak = KoltsegkeretMutat(this, &tipus);
           if (!idoszak.isEmpty() && m_fokonyv) {
               m_statusz[2]->setText(QStringLiteral("Időszak: ") + idoszak);
               m_fokonyv->SzuresIdoszak(idoszak);
               if (tipus > 0) {
                   // The type's name is looked up for the filter caption; a type that is gone
                   // gives an empty name.
                   QSqlQuery q = SqlFuttat(
                       Adatbazis(), QStringLiteral("SELECT kasszatip_nev FROM kasszatip WHERE kasszatip = ?"),
                       {tipus});
                   FokonyvSzuro sz;
                   sz.tipusok = {tipus};
                   sz.tipusNevek = {q.next() ? NullStr(q.value(0)) : QString()};
                   // A fresh FokonyvSzuro carries only the type, so the other filters of the
                   // copy-based commands are not kept here.
                   m_fokonyv->SzuroBeallit(sz);
               }
           }
       });
    Uj(QStringLiteral("aTorzsFix"), QStringLiteral("Fix tételek"), Qt::Key_F8, {}, [this] {
        FixKivalaszt(-1, false);
        TorzsadatUtan();
    });
    const QStringList nyom{QStringLiteral("Bevételek időszakra"), QStringLiteral("Kiadások időszakra"),
                           QStringLiteral("Pénzmozgások időszakra")};
    const QStringList nyomNev{QStringLiteral("aNyomBevet"), QStringLiteral("aNyomKiad"),
                              QStringLiteral("aNyomOssz")};
    // The date range of a report: one month before today to today.
    const auto tartomany = [](QDate &tol, QDate &ig, const QString &cim) {
        ig = Ma();
        // QDate::addMonths clamps the day to the shorter month, so the range never starts on an
        // invalid date.
        tol = ig.addMonths(-1);
        return IdoszakBekeres(tol, ig, cim);
    };
    // Maps each report to its variant: Bevételek to 1, Kiadások to 2, Pénzmozgások to 0.
    const int valtozat[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        // Each report comes twice: the current box, and with a "2" suffix all boxes. For example
        // aNyomKiad2 runs PenzmozgasNyomtat(2, -1, tol, ig).
        for (const bool osszes : {false, true}) {
            const QString cim = nyom[i] + (osszes ? QStringLiteral(" (összes)") : QString());
            Uj(nyomNev[i] + (osszes ? QStringLiteral("2") : QString()), cim, {}, {},
               [tartomany, cim, osszes, v = valtozat[i]] {
                   QDate tol, ig;
                   if (tartomany(tol, ig, cim))
                       PenzmozgasNyomtat(v, osszes ? -1 : Beall().kassza, tol, ig);
               });
        }
    }
    Uj(QStringLiteral("aNyomUgyfTetel"), QStringLiteral("Tételek ügyfelenként"), {}, {}, [tartomany] {
        QDate tol, ig;
        if (tartomany(tol, ig, QStringLiteral("Tételek ügyfelenként")))
            UgyfelTetelNyomtat(-1, tol, ig);
    });
    Uj(QStringLiteral("aNyomUgyfTetel2"), QStringLiteral("Tételek ügyfelenként (csak egy ügyfél)"), {}, {},
       [tartomany] {
           QDate tol, ig;
           if (!tartomany(tol, ig, QStringLiteral("Tételek ügyfelenként (csak egy ügyfél)")))
               return;
           const int ugyfel = UgyfelKivalaszt(-1, true);
           // -1 from the picker means nothing was chosen, and then nothing is printed.
           if (ugyfel != -1)
               UgyfelTetelNyomtat(ugyfel, tol, ig);
       });
    Uj(QStringLiteral("aNyomTipTetel"), QStringLiteral("Tételek típusonként"), {}, {}, [tartomany] {
        QDate tol, ig;
        if (tartomany(tol, ig, QStringLiteral("Tételek típusonként")))
            TipusTetelNyomtat(-1, Beall().kassza, tol, ig);
    });
    Uj(QStringLiteral("aNyomTipTetel2"), QStringLiteral("Tételek típusonként (csak egy típus)"), {}, {},
       [tartomany] {
           QDate tol, ig;
           if (!tartomany(tol, ig, QStringLiteral("Tételek típusonként (csak egy típus)")))
               return;
           const int tipus = KasszaTipKivalaszt(-1, true, 0);
           if (tipus != -1)
               TipusTetelNyomtat(tipus, Beall().kassza, tol, ig);
       });
    Uj(QStringLiteral("aNyomIdoszak"), QStringLiteral("Időszak összesítés"), {}, {}, [] {
        QString tol, ig;
        if (HonapBekeres(tol, ig))
            IdoszakOsszesitoNyomtat(tol, ig, Beall().kassza);
    });
    Uj(QStringLiteral("aNyomIdoszak2"), QStringLiteral("Időszak összesítés (összes)"), {}, {}, [] {
        QString tol, ig;
        if (HonapBekeres(tol, ig))
            IdoszakOsszesitoNyomtat(tol, ig, -1);
    });
    Uj(QStringLiteral("aChPenzforg"), QStringLiteral("Pénzforgalom böngésző"), {}, {}, [] {
        // The default range runs from January 1 of the current year to today.
        QDate tol(Ma().year(), 1, 1), ig = Ma();
        if (IdoszakBekeres(tol, ig))
            PenzforgalomBongeszo(tol, ig);
    });
    // The period-range charts: each asks the range first and opens nothing when it is cancelled.
    auto grafikon = [](std::function<void(const QString &, const QString &)> rajzol) {
        return [rajzol] {
            QString tol, ig;
            if (HonapBekeres(tol, ig))
                rajzol(tol, ig);
        };
    };
    Uj(QStringLiteral("aChBevKiad"), QStringLiteral("Pénzforgalmi összesítés"), {}, {},
       grafikon(BevKiadGrafikon))
        ->setToolTip(QStringLiteral("Bevételek - Kiadások összesen"));
    Uj(QStringLiteral("aChBevMegoszlas"), QStringLiteral("Bevételek megoszlása"), {}, {},
       grafikon([](const QString &tol, const QString &ig) { MegoszlasGrafikon(tol, ig, 1); }));
    Uj(QStringLiteral("aChKiadMegoszlas"), QStringLiteral("Kiadások megoszlása"), {}, {},
       grafikon([](const QString &tol, const QString &ig) { MegoszlasGrafikon(tol, ig, -1); }));
    Uj(QStringLiteral("aChCsekkMegoszlik"), QStringLiteral("Megoszlás csekk típusonként"), {}, {},
       grafikon(CsekkMegoszlasGrafikon));
    Uj(QStringLiteral("aChCsekkFizet"), QStringLiteral("Csekkbefizetések időszakra"), {}, {},
       grafikon(CsekkIdoszakGrafikon));
    Uj(QStringLiteral("aTulajdonos"), QStringLiteral("A program használója"), {}, {},
       [this] { TulajdonosSzerkeszt(this); });
    Uj(QStringLiteral("aFelhasznalo"), QStringLiteral("Felhasználók"), {}, {}, [] { FelhasznalokKezel(); });
    Uj(QStringLiteral("aSQL"), QStringLiteral("Szabad lekérdezés"), {}, {}, [this] {
        // The current row is taken before the free query, so the ledger reopens on it; 0 when no
        // ledger is open.
        const qint64 kulcs = m_fokonyv ? m_fokonyv->AktualisKulcs() : 0;
        SzabadLekerdezes(Adatbazis());
        // Free SQL may have changed anything the ledger shows.
        if (m_fokonyv)
            m_fokonyv->Ujranyit(kulcs);
    });
    Uj(QStringLiteral("aAdatbazisok"), QStringLiteral("Adatbázisok"), {}, {}, [this] {
        const AdatbazisBejegyzes uj = AdatbazisokKezel();
        // An empty path means no book was chosen.
        if (!uj.utvonal.isEmpty())
            AdatbazisValt(uj.utvonal, uj.nev);
    });
    Uj(QStringLiteral("aAtvetel"), QStringLiteral("Átvétel más programból…"), {}, {}, [this] {
        const AdatbazisBejegyzes uj = AtvetelMasProgrambol(this);
        if (!uj.utvonal.isEmpty())
            AdatbazisValt(uj.utvonal, uj.nev);
    });
    Uj(QStringLiteral("aQifExport"), QStringLiteral("Export QIF…"), {}, {},
       [this] { QifExportAblak(Adatbazis(), Beall().kassza, this); });
    Uj(QStringLiteral("aArchiv"), QStringLiteral("Adatbázis biztonsági mentése"), {},
       QStringLiteral("document-save"), [this] { Archival(); });
    Uj(QStringLiteral("aArchivJelszoval"), QStringLiteral("Biztonsági mentés jelszóval"), {},
       QStringLiteral("document-save"), [this] { ArchivalJelszoval(true); });
    Uj(QStringLiteral("aBeallit"), QStringLiteral("Beállítások"), QKeySequence(Qt::ALT | Qt::Key_Return),
       QStringLiteral("preferences-system"), [this] {
           // The settings dialog writes the settings row, which BeallitOlvas then reads back.
           BeallitasSzerkeszt(this);
           // The login requirement and the loan cash types as the row now holds them.
           BeallitOlvas();
       });
    Uj(QStringLiteral("aBetuNovel"), QStringLiteral("Betűméret növelése"), Qt::Key_F11,
       QStringLiteral("list-add"), [this] { BetuMeretValt(+1); });
    Uj(QStringLiteral("aBetuCsokkent"), QStringLiteral("Betűméret csökkentése"), Qt::Key_F12,
       QStringLiteral("list-remove"), [this] { BetuMeretValt(-1); });
    // F1 in any window opens the offline guide at that window's page; the online help stays in the menu.
    Uj(QStringLiteral("aSugo"), QStringLiteral("Súgó"), Qt::Key_F1, QStringLiteral("help-browser"),
       [this] { SugoMutat(this); });
    // Installs the F1 handling that opens the guide at each window's page.
    SugoF1Telepit();
    Uj(QStringLiteral("aOnlineSugo"), QStringLiteral("Online súgó"), {}, {}, [] {
        // The path of the program's online guide is appended to the configurable base.
        KulsoMegnyit(Vegpont(QStringLiteral("Sugo"), HelpHost) + QStringLiteral("prgdocs/index.php?prg=20"));
    });
    Uj(QStringLiteral("aHonlap"), QStringLiteral("Kéktoll honlapja"), {}, QStringLiteral("go-home"),
       [] { KulsoMegnyit(Vegpont(QStringLiteral("Honlap"), HelpHost)); });
    Uj(QStringLiteral("aLevel"), QStringLiteral("Levélküldés Kéktollnak"), {},
       QStringLiteral("mail-message-new"), [] {
           KulsoMegnyit(QStringLiteral("mailto:") + Vegpont(QStringLiteral("Tamogatas"), Tamogatas) +
                        QStringLiteral("?subject=Tállérkert program"));
       });
    Uj(QStringLiteral("aUjdonsag"), QStringLiteral("Kéktoll további programjai"), {},
       QStringLiteral("system-software-update"), [] { ProgramokMutat(); });
    Uj(QStringLiteral("aEgyenlegek"), QStringLiteral("Egyenlegek"), QKeySequence(Qt::CTRL | Qt::Key_B),
       QStringLiteral("accessories-calculator"), [this] {
           const int k = EgyenlegekMutat(Adatbazis(), this);
           // A key of 0 or less means no box was chosen.
           if (k <= 0)
               return;
           // The switch happens only when KasszaMegnyitashoz confirms that same key, so a box that
           // has vanished is never opened.
           if (const auto kassza = KasszaMegnyitashoz(Adatbazis(), k); kassza && kassza->first == k)
               KasszaValt(k, kassza->second);
       });
    Uj(QStringLiteral("aEsedekes"), QStringLiteral("Esedékes tételek"), {}, {}, [this] {
        EsedekesMutat(Adatbazis(), this);
        // The ledger reopens on its current row after the due items window.
        if (m_fokonyv)
            m_fokonyv->Ujranyit(m_fokonyv->AktualisKulcs());
    });
    Uj(QStringLiteral("aElorejelzes"), QStringLiteral("Előrejelzés"), {}, {},
       [this] { ElorejelzesMutat(Adatbazis(), Beall().kassza, this); });
    Uj(QStringLiteral("aNevjegy"), QStringLiteral("Névjegy"), {}, QStringLiteral("help-about"), [this] {
        auto *n = new Tfrm_Nevjegy(this);
        // Deleted by Qt once the dialog closes, after exec has returned.
        n->setAttribute(Qt::WA_DeleteOnClose);
        n->exec();
    });
    Uj(QStringLiteral("aBezar"), QStringLiteral("Bezár"), {}, QStringLiteral("system-log-out"),
       [this] { close(); });
}

// Rebuilds the menu bar from scratch out of the named commands, so AkciokEpit must have run first.
void Tfrm_Main::MenukEpit() {
    auto a = [this](const char *n) { return Akcio(QString::fromLatin1(n)); };
    QMenuBar *mb = menuBar();
    mb->clear();
    QMenu *m = mb->addMenu(QStringLiteral("Rekordok"));
    m->addAction(a("aKasszaValaszt"));
    m->addAction(a("aSzur1"));
    m->addActions({a("aSzurUgyfel"), a("aSzurTipus"), a("aSzurDatum"), a("aSzurOsszeg"), a("aSzurTorol")});
    m->addSeparator();
    m->addActions({a("aUj"), a("aUjFix"), a("aAtvezetes"), a("aSzerkeszt"), a("aTorol")});
    m->addAction(a("aBankImport"));
    m->addSeparator();
    m->addActions({a("aVisszavon"), a("aUjra")});
    m->addSeparator();
    m->addActions({a("aNyomtat"), a("aNyomtatkep"), a("aExcelbe"), a("aHtml")});
    m->addSeparator();
    m->addAction(a("aBezar"));

    m = mb->addMenu(QStringLiteral("Csekkek"));
    m->addActions({a("aCsekkFizet"), a("aCsekkTipus")});
    m->addAction(a("aEsedekes"));
    m->addSeparator();
    m->addActions({a("aChCsekkMegoszlik"), a("aChCsekkFizet")});

    m = mb->addMenu(QStringLiteral("Nézet"));
    m->addAction(a("aEgyenlegek"));
    m->addSeparator();
    m->addActions({a("aBetuNovel"), a("aBetuCsokkent")});

    m = mb->addMenu(QStringLiteral("Törzsadatok"));
    m->addActions({a("aKassza"), a("aTorzsKasszaTipus"), a("aTorzsUgyfel"), a("aTorzsFix")});
    m->addSeparator();
    m->addAction(a("aKoltsegkeret"));

    m = mb->addMenu(QStringLiteral("Nyomtatások"));
    QMenu *akt = m->addMenu(QStringLiteral("Aktuális kassza"));
    akt->addAction(a("aNyomKassza"));
    akt->addSeparator();
    akt->addActions({a("aNyomBevet"), a("aNyomKiad"), a("aNyomOssz")});
    QMenu *ossz = m->addMenu(QStringLiteral("Összes kassza"));
    // The "all boxes" submenu holds the "2" variants made in AkciokEpit.
    ossz->addActions({a("aNyomBevet2"), a("aNyomKiad2"), a("aNyomOssz2"), a("aNyomIdoszak2")});
    m->addSeparator();
    m->addActions({a("aNyomUgyfTetel"), a("aNyomUgyfTetel2")});
    m->addSeparator();
    m->addActions({a("aNyomTipTetel"), a("aNyomTipTetel2")});
    m->addSeparator();
    m->addAction(a("aNyomIdoszak"));
    m->addSeparator();
    m->addActions({a("aChPenzforg"), a("aChBevKiad"), a("aChBevMegoszlas"), a("aChKiadMegoszlas")});

    m = mb->addMenu(QStringLiteral("Rendszer"));
    m->addActions({a("aTulajdonos"), a("aFelhasznalo")});
    m->addSeparator();
    m->addAction(a("aSQL"));
    m->addSeparator();
    m->addActions({a("aAdatbazisok"), a("aArchiv"), a("aArchivJelszoval")});
    m->addActions({a("aAtvetel"), a("aQifExport")});
    m->addSeparator();
    m->addAction(a("aBeallit"));

    m = mb->addMenu(QStringLiteral("Súgó"));
    m->addActions({a("aSugo"), a("aOnlineSugo")});
    m->addSeparator();
    m->addActions({a("aHonlap"), a("aLevel"), a("aUjdonsag")});
    m->addSeparator();
    m->addAction(a("aNevjegy"));
}

// Two phases: the first call builds commands, menus, tool bars and widgets; every call with a
// ledger attaches a new grid model and its handlers.
void Tfrm_Main::FeluletEpit() {
    // aBezar is the last command AkciokEpit makes, so finding it means the widgets were built
    // before and this part is skipped.
    if (!Akcio(QStringLiteral("aBezar"))) {
        AkciokEpit();
        MenukEpit();

        auto a = [this](const char *n) { return Akcio(QString::fromLatin1(n)); };
        QToolBar *kicsi = addToolBar(QStringLiteral("Eszközök"));
        kicsi->setObjectName(QStringLiteral("ToolBar2"));
        kicsi->setIconSize(QSize(16, 16));
        kicsi->setToolButtonStyle(Qt::ToolButtonIconOnly);
        kicsi->setMovable(false);
        kicsi->addActions({a("aArchiv"), a("aBeallit")});
        kicsi->addSeparator();
        kicsi->addActions({a("aBetuNovel"), a("aBetuCsokkent")});
        kicsi->addSeparator();
        kicsi->addActions({a("aSugo"), a("aHonlap"), a("aLevel"), a("aUjdonsag")});
        kicsi->addSeparator();
        kicsi->addAction(a("aBezar"));
        addToolBarBreak();
        QToolBar *nagy = addToolBar(QStringLiteral("Rekordok"));
        nagy->setObjectName(QStringLiteral("ToolBar1"));
        nagy->setIconSize(QSize(24, 24));
        nagy->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        nagy->setMovable(false);
        // A tool button that runs `fo` and opens `elemek` as its menu.
        auto legordulo = [nagy](QAction *fo, QList<QAction *> elemek) {
            auto *menu = new QMenu(nagy);
            menu->addActions(elemek);
            auto *b = new QToolButton(nagy);
            b->setDefaultAction(fo);
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            nagy->addWidget(b);
            return b;
        };
        nagy->addAction(a("aKasszaValaszt"));
        // The Szűrés action has no handler of its own, so its button opens the list instantly.
        auto *szures = new QAction(MenuIkon(QStringLiteral("edit-find")), QStringLiteral("Szűrés"), this);
        szures->setObjectName(QStringLiteral("aSzures"));
        legordulo(szures, {a("aSzur0"), a("aSzur1"), a("aSzurUgyfel"), a("aSzurTipus"), a("aSzurDatum"),
                           a("aSzurOsszeg"), a("aSzurTorol")})
            ->setPopupMode(QToolButton::InstantPopup);
        // The Új button runs Új when clicked and offers the fixed-row variant from its arrow.
        legordulo(a("aUj"), {a("aUj"), a("aUjFix")});
        nagy->addActions({a("aAtvezetes"), a("aSzerkeszt"), a("aTorol")});
        nagy->addSeparator();
        nagy->addActions({a("aVisszavon"), a("aUjra")});
        nagy->addSeparator();
        nagy->addActions({a("aCsekkFizet"), a("aTartozik"), a("aKovetel")});
        nagy->addSeparator();
        nagy->addAction(a("aNyomtat"));
        auto *elemzes =
            new QAction(MenuIkon(QStringLiteral("x-office-presentation")), QStringLiteral("Elemzések"), this);
        elemzes->setObjectName(QStringLiteral("aElemzesek"));
        legordulo(elemzes, {a("aChPenzforg"), a("aChBevKiad"), a("aChBevMegoszlas"), a("aChKiadMegoszlas"),
                            a("aChCsekkFizet"), a("aChCsekkMegoszlik"), a("aElorejelzes")})
            ->setPopupMode(QToolButton::InstantPopup);

        auto *kozep = new QWidget(this);
        auto *v = new QVBoxLayout(kozep);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto *fej = new QWidget(kozep);
        fej->setObjectName(QStringLiteral("Panel1"));
        fej->setFixedHeight(29);
        auto *fh = new QHBoxLayout(fej);
        fh->setContentsMargins(4, 2, 4, 2);
        m_kereso = new QLineEdit(fej);
        // KeresesMaxHossz caps the search text.
        m_kereso->setMaxLength(KeresesMaxHossz); // a search needs no more; the text is bound, not pasted
        m_kereso->setObjectName(QStringLiteral("Edit1"));
        m_kereso->setFixedWidth(121);
        m_kereso->setPlaceholderText(QStringLiteral("Keresés"));
        m_kereso->setClearButtonEnabled(true);
        m_kasszaCim = new QLabel(fej);
        QFont cf(QStringLiteral("Arial"));
        cf.setPixelSize(15);
        cf.setBold(true);
        m_kasszaCim->setFont(cf);
        fh->addWidget(m_kereso);
        fh->addSpacing(12);
        fh->addWidget(m_kasszaCim, 1);
        v->addWidget(fej);
        // The active filters, each with a link that clears it.
        m_szuroSor = new QLabel(kozep);
        m_szuroSor->setObjectName(QStringLiteral("lblSzurok"));
        m_szuroSor->setTextFormat(Qt::RichText);
        m_szuroSor->setContentsMargins(6, 2, 6, 2);
        m_szuroSor->hide();
        v->addWidget(m_szuroSor);

        m_racs = new QTableView(kozep);
        m_racs->setObjectName(QStringLiteral("DBGrid1"));
        m_racs->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Several rows (Shift, Ctrl) can be selected to delete them at once.
        m_racs->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_racs->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Row height follows the font's line height plus 6; BetuMeretValt repeats this after a
        // size change.
        m_racs->verticalHeader()->setDefaultSectionSize(m_racs->fontMetrics().height() + 6);
        m_racs->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_racs->verticalHeader()->hide();
        m_racs->horizontalHeader()->setHighlightSections(false);
        m_racs->setWordWrap(false);
        m_racs->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_racs->addActions({a("aUj"), a("aUjFix"), a("aSzerkeszt"), a("aTorol"), a("aNyomtat"),
                            a("aNyomtatkep"), a("aExcelbe"), a("aHtml")});
        v->addWidget(m_racs, 1);

        auto *also = new QWidget(kozep);
        also->setObjectName(QStringLiteral("Panel2"));
        // The bottom panel is at least 50 pixels and tall enough for the three total lines.
        also->setFixedHeight(qMax(50, 3 * also->fontMetrics().height() + 12));
        auto *ah = new QHBoxLayout(also);
        ah->setContentsMargins(6, 2, 6, 2);
        auto *osszesito = new QGridLayout;
        auto *bevCim = new QLabel(QStringLiteral("Bevétel"), also);
        auto *kiadCim = new QLabel(QStringLiteral("Kiadás"), also);
        auto *kulonCim = new QLabel(QStringLiteral("Átvezetés, kölcsön"), also);
        bevCim->setEnabled(false);
        kiadCim->setEnabled(false);
        kulonCim->setEnabled(false);
        m_bevetel = new QLabel(also);
        m_bevetel->setObjectName(QStringLiteral("Label5"));
        m_kiadas = new QLabel(also);
        m_kiadas->setObjectName(QStringLiteral("Label8"));
        m_kulon = new QLabel(also);
        m_kulon->setObjectName(QStringLiteral("lblKulon"));
        // The totals are right aligned with a minimum width, so the numbers line up.
        for (QLabel *l : {m_bevetel, m_kiadas, m_kulon}) {
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setMinimumWidth(110);
        }
        osszesito->addWidget(bevCim, 0, 0);
        osszesito->addWidget(m_bevetel, 0, 1);
        osszesito->addWidget(kiadCim, 1, 0);
        osszesito->addWidget(m_kiadas, 1, 1);
        osszesito->addWidget(kulonCim, 2, 0);
        osszesito->addWidget(m_kulon, 2, 1);
        osszesito->setVerticalSpacing(0);
        ah->addLayout(osszesito);
        ah->addSpacing(16);
        m_sorSzoveg = new QPlainTextEdit(also);
        m_sorSzoveg->setReadOnly(true);
        m_sorSzoveg->setFixedWidth(204);
        m_sorSzoveg->setFocusPolicy(Qt::NoFocus);
        ah->addWidget(m_sorSzoveg);
        ah->addStretch(1);
        auto *logo = new QLabel(also);
        logo->setPixmap(LogoKep(47));
        logo->setFixedSize(47, 48);
        ah->addWidget(logo);
        v->addWidget(also);
        setCentralWidget(kozep);

        // Five status fields: 0 holds the record position, 2 the period, 3 the cash box, 4 the
        // budget warning; only the last one stretches.
        const int szel[] = {77, 200, 110, 150, 50};
        for (int i = 0; i < 5; ++i) {
            auto *l = new QLabel(statusBar());
            l->setMinimumWidth(szel[i]);
            if (i == 0)
                l->setAlignment(Qt::AlignCenter);
            statusBar()->addWidget(l, i == 4 ? 1 : 0);
            m_statusz << l;
        }
    }
    // Without a ledger there is nothing for the grid to show yet.
    if (!m_fokonyv)
        return;

    // The ledger grid over the ledger query.
    const auto szam = [this](const QVariant &v) {
        // An empty value stays empty; other values are formatted with the current box's number of
        // decimals.
        return v.isNull() ? QString() : Fokonyv::OsszegFormaz(v.toDouble(), m_fokonyv->Tizedesjegy());
    };
    const auto datum = [](const QVariant &v) {
        // An ISO date such as 2007-02-15 shows as 2007.02.15.; text that does not parse is shown
        // as it is.
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd.")) : v.toString();
    };
    const Qt::Alignment jobb = Qt::AlignRight | Qt::AlignVCenter;
    // The column order matters: kiegeszito treats column 1 as the type, and RacsOszlopSzelesseg
    // expects all seven columns.
    m_modell = new TkAdatModell(
        m_fokonyv->Qry(),
        {{QStringLiteral("datum"), QStringLiteral("Dátum"), Qt::AlignLeft | Qt::AlignVCenter, datum},
         {QStringLiteral("kasszatip_nev"), QStringLiteral("Típus")},
         {QStringLiteral("ugyfel_nev"), QStringLiteral("Kitől - Kinek")},
         {QStringLiteral("nyito"), QStringLiteral("Nyitó"), jobb, szam},
         {QStringLiteral("osszeg"), QStringLiteral("Összeg"), jobb, szam},
         {QStringLiteral("zaro"), QStringLiteral("Záró"), jobb, szam},
         {QStringLiteral("szoveg"), QStringLiteral("Szöveg")}},
        this);
    // Supplies what the query cannot: the type caption of a half transfer and the colours of each
    // cell.
    m_modell->kiegeszito = [this](int sor, int oszlop, int role) -> QVariant {
        // Half a transfer (its pair is gone) counts as an ordinary row, and says so in its type.
        if (oszlop == 1 && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
            TkLekerdezes *q = m_fokonyv->Qry();
            if (q->Ertek(sor, QStringLiteral("atvezetes")).isNull() ||
                !ParNelkuli(Adatbazis(), q->Ertek(sor, QStringLiteral("tallerkert")).toLongLong()))
                return QVariant();
            return role == Qt::DisplayRole
                       ? ParJeloltTipus(NullStr(q->Ertek(sor, QStringLiteral("kasszatip_nev"))), true)
                       : QStringLiteral("Átvezetés, amelynek a párja hiányzik: közönséges tételként számít.");
        }
        if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return QVariant();
        TkLekerdezes *q = m_fokonyv->Qry();
        // Colours come from the amount, the date, the row's stored colour, whether the cell is in
        // the highlighted column and whether it is the current row, compared against today.
        const FokonyvCellaSzin c =
            FokonyvCellaSzinek(q->Ertek(sor, QStringLiteral("osszeg")),
                               q->Ertek(sor, QStringLiteral("datum")), q->Ertek(sor, QStringLiteral("szin")),
                               oszlop == m_modell->kiemeltOszlop, q->RecNo() == sor, Ma());
        const QColor &szin = role == Qt::ForegroundRole ? c.betu : c.hatter;
        // An invalid colour returns an empty QVariant, so the view keeps its default.
        return szin.isValid() ? QVariant(szin) : QVariant();
    };
    m_racs->setModel(m_modell);
    // The delegate keeps a row's own text colour when it is selected.
    m_racs->setItemDelegate(new FokonyvCellaRajzolo(m_racs));
    OszlopKiemel(m_racs, 0);
    m_racs->horizontalHeader()->setSectionsClickable(true);
    RacsOszlopSzelesseg();
    // The grid's current row moves the query; the query's signal moves the grid only when the rows
    // differ, which keeps the two from chasing each other.
    connect(m_racs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid())
                    m_fokonyv->Qry()->MoveTo(i.row());
            });
    connect(m_fokonyv->Qry(), &TkLekerdezes::AktualisValtozott, this, [this](int sor) {
        if (sor >= 0 && m_racs->currentIndex().row() != sor)
            RacsSorra(sor, qMax(0, m_racs->currentIndex().column()));
        RekordStatusz();
    });
    // After each reopen the grid goes to the query's current row in the first column.
    connect(m_fokonyv->Qry(), &TkLekerdezes::Megnyitva, this, [this] {
        const int sor = m_fokonyv->Qry()->RecNo();
        if (sor >= 0)
            RacsSorra(sor, 0);
        RekordStatusz();
    });
    connect(m_fokonyv, &Fokonyv::OsszesitoValtozott, this, [this] {
        m_bevetel->setText(m_fokonyv->Bevetel());
        m_kiadas->setText(m_fokonyv->Kiadas());
        m_kulon->setText(m_fokonyv->Kulon());
    });
    connect(m_fokonyv, &Fokonyv::KasszaValtozott, this, [this] { StatuszFrissit(); });
    // Another computer's row shows without the grid jumping: the same row stays current (the ledger
    // sees to that) and the view stays where the user scrolled it.
    connect(m_fokonyv, &Fokonyv::KulsoFrissitesElott, this, [this] {
        // The scroll positions are saved just before another computer's changes are loaded and
        // restored right after.
        m_kulsoGorgetes = {m_racs->verticalScrollBar()->value(), m_racs->horizontalScrollBar()->value()};
    });
    connect(m_fokonyv, &Fokonyv::KulsoFrissitve, this, [this] {
        m_racs->verticalScrollBar()->setValue(m_kulsoGorgetes.first);
        m_racs->horizontalScrollBar()->setValue(m_kulsoGorgetes.second);
    });
    // Each filter link's href is its SzuroResz number, so clicking "[törlés]" removes that one
    // filter and keeps the rest.
    connect(m_szuroSor, &QLabel::linkActivated, this, [this](const QString &resz) {
        m_fokonyv->SzuroBeallit(SzuroNelkule(m_fokonyv->Szuro(), SzuroResz(resz.toInt())));
    });
    connect(m_fokonyv, &Fokonyv::SzuresValtozott, this, [this] {
        QStringList reszek;
        for (const SzuroFelirat &f : SzuroFeliratok(m_fokonyv->Szuro()))
            reszek << QStringLiteral("%1 <a href=\"%2\">[törlés]</a>")
                          .arg(f.szoveg.toHtmlEscaped())
                          .arg(int(f.resz));
        m_szuroSor->setText(QStringLiteral("Szűrés: ") + reszek.join(QStringLiteral(" &nbsp;·&nbsp; ")));
        m_szuroSor->setVisible(!reszek.isEmpty());
        // The radio pair follows the period actually filtered, and clearing it also clears the
        // period status field.
        if (m_fokonyv->SzurtIdoszak().isEmpty()) {
            m_statusz[2]->clear();
            Akcio(QStringLiteral("aSzur0"))->setChecked(true);
        } else {
            Akcio(QStringLiteral("aSzur1"))->setChecked(true);
        }
    });
    // The handlers below belong to the grid and the search box, not to one book: made once.
    if (m_racsKotve)
        return;
    m_racsKotve = true;
    // Every change of the search text runs the search, also one made by the grid's key hand-over.
    // In a large ledger the search waits for a pause in typing, so a keystroke is never held up by the
    // search of the previous one.
    m_keresoVar.setSingleShot(true);
    m_keresoVar.setInterval(KeresoVarakozas);
    // The handler reads m_fokonyv when the timer fires, so after a book switch it searches the new
    // ledger.
    connect(&m_keresoVar, &QTimer::timeout, this, [this] { m_fokonyv->Kereses(m_kereso->text()); });
    connect(m_kereso, &QLineEdit::textChanged, this, [this](const QString &s) {
        // Above NagyFokonyv rows the search waits KeresoVarakozas after the last keystroke; in
        // smaller ledgers it runs at once and stops any pending wait.
        if (m_fokonyv->Qry()->RecordCount() > NagyFokonyv) {
            m_keresoVar.start();
        } else {
            m_keresoVar.stop();
            m_fokonyv->Kereses(s);
        }
    });
    connect(m_racs->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int oszlop) {
        // A column with no field name does not sort.
        const QString mezo = m_modell->Oszlopok().value(oszlop).mezo;
        if (mezo.isEmpty())
            return;
        m_fokonyv->RendezesBeallit(mezo);
        OszlopKiemelNev(m_racs, mezo);
        // The search box takes focus after sorting, so typing searches at once.
        m_kereso->setFocus();
    });
    connect(m_racs, &QTableView::doubleClicked, this, [this] {
        // A double click edits only when the edit command is enabled.
        if (QAction *a = Akcio(QStringLiteral("aSzerkeszt")); a && a->isEnabled())
            a->trigger();
    });
    // The columns follow the grid's inner width, which the scroll bar changes too.
    m_racs->viewport()->installEventFilter(new EsemenySzuro(m_racs->viewport(), [this](QEvent *e) {
        // The grid's columns are recalculated whenever the viewport is resized.
        if (e->type() == QEvent::Resize)
            RacsOszlopSzelesseg();
        return false;
    }));
    // Typing in the grid starts a search; Down in the search box goes back to the grid.
    m_racs->installEventFilter(new EsemenySzuro(m_racs, [this](QEvent *e) {
        if (e->type() == QEvent::Resize) {
            RacsOszlopSzelesseg();
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        // Shortcuts with Ctrl, Alt or Meta go on to the commands.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        // KeresoKarakter gives a null character for a key that does not start a search.
        const QChar c = KeresoKarakter(k->text());
        if (c.isNull()) {
            // Any other printable key would start the view's own type-ahead in the current column
            // (a "-" would jump to the first expense): it does nothing here.
            const QString t = k->text();
            // A single printable non-space character is swallowed; arrows, Enter and the like have
            // other text and pass to the grid.
            return t.size() == 1 && t.at(0).isPrint() && !t.at(0).isSpace();
        }
        m_kereso->setFocus();
        // Setting the same text would send no change signal, so the search is run directly.
        if (m_kereso->text() == c)
            m_fokonyv->Kereses(c); // no change signal for the same text
        else
            m_kereso->setText(c);
        // The cursor goes after the first character so the next keystroke continues the word.
        m_kereso->setCursorPosition(1);
        return true;
    }));
    m_kereso->installEventFilter(new EsemenySzuro(m_kereso, [this](QEvent *e) {
        // Down in the search box sends focus back to the grid and is not passed on.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Down) {
            m_racs->setFocus();
            return true;
        }
        return false;
    }));
}

// Shows the record position in status field 0 and the current row's text, or nothing when there is
// no current row.
void Tfrm_Main::RekordStatusz() {
    if (!m_fokonyv || m_statusz.isEmpty())
        return;
    TkLekerdezes *q = m_fokonyv->Qry();
    m_statusz[0]->setText(RekordPozicio(*q));
    m_sorSzoveg->setPlainText(q->RecNo() >= 0 ? NullStr(q->FieldByName(QStringLiteral("szoveg")))
                                              : QString());
}

// The heading shows the box name with its currency, and status field 3 shows the name alone.
void Tfrm_Main::StatuszFrissit() {
    const QString k = QStringLiteral("Kassza: ") + m_fokonyv->AktualisKasszaNev();
    m_kasszaCim->setText(k + QStringLiteral("  (") + m_fokonyv->Penznem() + QLatin1Char(')'));
    m_statusz[3]->setText(k);
}

void Tfrm_Main::TorzsadatUtan() {
    // A renamed or deleted current cash box, or changed type colours, show at once.
    if (!m_fokonyv)
        return;
    // A deleted current box gives way to the first one.
    const auto kassza = KasszaMegnyitashoz(Adatbazis(), Beall().kassza);
    // The window switches when the box's key or name differs from the remembered one: a renamed
    // box keeps its key but gets its new name.
    if (kassza && (kassza->first != Beall().kassza || kassza->second != Beall().kasszaNev))
        KasszaValt(kassza->first, kassza->second);
    else
        m_fokonyv->Ujranyit(m_fokonyv->AktualisKulcs());
}

// The settings are updated before the ledger, so anything reading Beall() during the switch sees
// the new box.
void Tfrm_Main::KasszaValt(int kulcs, const QString &nev) {
    Beall().kassza = kulcs;
    Beall().kasszaNev = nev;
    m_fokonyv->KasszaValt(kulcs, nev);
    // The newest row of the box is current, where the next one will be entered.
    if (const int n = m_fokonyv->Qry()->RecordCount(); n > 0 && m_racs && m_modell && m_racs->selectionModel()) {
        m_fokonyv->Qry()->Last();
        RacsSorra(n - 1, 0);
    }
}

void Tfrm_Main::SzuresIdoszakKer() {
    if (!m_fokonyv)
        return;
    // The period is offered as the current year and month, in the yyyy.MM form the prompt checks
    // with IdoszakHiba.
    QString szoveg = Ma().toString(QStringLiteral("yyyy.MM"));
    if (!SzovegBekeres(QStringLiteral("Időszak"), QStringLiteral("Add meg az időszakot (pl. 2007.02)"),
                       szoveg, QStringLiteral("AAAA.AA"), IdoszakHiba)) {
        // On a cancel the totals are refreshed and the radio pair goes back to the filter actually
        // in force.
        m_fokonyv->OsszesitoFrissit();
        // The radio pair keeps showing the filter actually applied.
        Akcio(m_fokonyv->SzurtIdoszak().isEmpty() ? QStringLiteral("aSzur0") : QStringLiteral("aSzur1"))
            ->setChecked(true);
        return;
    }
    // The dots are removed for IdoszakFelirat: "2007.02" becomes "200702".
    m_statusz[2]->setText(QStringLiteral("Időszak: ") +
                          IdoszakFelirat(QString(szoveg).remove(QLatin1Char('.'))));
    m_fokonyv->SzuresIdoszak(szoveg);
}

// Remembers the saved row's type and date as the budget month to watch; a row that cannot be
// loaded clears the watch.
void Tfrm_Main::KeretJelzes(int kulcs) {
    if (kulcs <= 0)
        return;
    const std::optional<FokonyviTetel> t = TetelBetolt(ScratchAdatbazis(), kulcs);
    m_keretFigyelt.reset();
    if (t)
        m_keretFigyelt = std::make_pair(t->kasszatip, t->datum);
    KeretJelzesFrissit();
}

void Tfrm_Main::KeretJelzesFrissit() {
    if (m_statusz.size() < 5)
        return;
    QLabel *l = m_statusz[4];
    // Without a watched month, or with the scratch database closed, the message is empty.
    const QString uzenet =
        m_keretFigyelt && ScratchAdatbazis().isOpen()
            ? KeretTullepesUzenet(ScratchAdatbazis(), m_keretFigyelt->first, m_keretFigyelt->second)
            : QString();
    // Once the month is back within its plan the watch ends, so later changes no longer re-check
    // it.
    if (uzenet.isEmpty())
        m_keretFigyelt.reset();
    // An overspent plan stands out in the status bar until the month is back within it.
    l->setText(uzenet);
    l->setStyleSheet(uzenet.isEmpty() ? QString() : QStringLiteral("QLabel { color: white; background: #b00020; "
                                                                  "font-weight: bold; padding: 0 4px; }"));
}

// Opens the ledger on the posted row; when that row is not in the view, the current row stays
// current.
void Tfrm_Main::PostolasUtan(int kulcs) {
    // The windows have written their rows with the balances of the cash boxes they posted into.
    if (!m_fokonyv)
        return;
    const qint64 elozo = m_fokonyv->AktualisKulcs();
    KeretJelzes(kulcs);
    m_fokonyv->Ujranyit(kulcs > 0 ? kulcs : elozo);
    // The posted row may be outside the current filter or box, and Ujranyit then leaves some other
    // row current.
    if (kulcs > 0 && m_fokonyv->AktualisKulcs() != kulcs && elozo > 0)
        m_fokonyv->Qry()->Locate(QStringLiteral("tallerkert"), elozo);
}

// Makes `sor` current in column `oszlop` and selects its whole row alone.
void Tfrm_Main::RacsSorra(int sor, int oszlop) {
    // Moved by the program, the selection is that one row again, whatever was selected before.
    m_racs->selectionModel()->setCurrentIndex(
        m_modell->index(sor, oszlop), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<qint64> Tfrm_Main::KijeloltKulcsok() const {
    QList<qint64> l;
    if (!m_racs || !m_fokonyv || !m_racs->selectionModel())
        return l;
    QModelIndexList sorok = m_racs->selectionModel()->selectedRows();
    // Sorted by row, so the keys come in grid order whatever order the user selected them in.
    std::sort(sorok.begin(), sorok.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &i : std::as_const(sorok))
        if (const qint64 k = m_fokonyv->Qry()->Ertek(i.row(), QStringLiteral("tallerkert")).toLongLong();
            k > 0)
            l.append(k);
    return l;
}

// Both commands are disabled while no book is open or the history has nothing on that side.
void Tfrm_Main::VisszavonasFrissit() {
    QAction *v = Akcio(QStringLiteral("aVisszavon"));
    QAction *u = Akcio(QStringLiteral("aUjra"));
    if (!v || !u)
        return;
    const QSqlDatabase db = Adatbazis();
    const Elozmeny *e = db.isOpen() ? &ElozmenyAdatbazis(db) : nullptr;
    const Muvelet *vm = e ? e->KovetkezoVisszavonas() : nullptr;
    const Muvelet *um = e ? e->KovetkezoUjra() : nullptr;
    // The menu names the action; the tool bar keeps its short caption, the tip names it.
    const auto felirat = [](QAction *a, const QString &alap, const Muvelet *m) {
        a->setEnabled(m != nullptr);
        a->setText(m ? alap + QStringLiteral(": ") + m->Felirat() : alap);
        // The icon text stays short for the tool bar, while the menu text and tooltip name the
        // action.
        a->setIconText(alap);
        a->setToolTip(a->text());
    };
    felirat(v, QStringLiteral("Visszavonás"), vm);
    felirat(u, QStringLiteral("Újra"), um);
}

void Tfrm_Main::VisszavonasFuttat(bool ujra) {
    const QSqlDatabase db = Adatbazis();
    if (!m_fokonyv || !db.isOpen())
        return;
    Elozmeny &e = ElozmenyAdatbazis(db);
    qint64 kulcs = 0;
    try {
        // Returns the key of the row the action brought back, 0 or less when there is none.
        kulcs = ujra ? e.Ujra(db) : e.Visszavon(db);
    } catch (const AdatbazisHiba &h) {
        // Nothing was changed; the action stays in the history.
        HibaUzenet(h.Uzenet(), this);
        return;
    }
    // The captions are updated before the reopen, so they show the history's new state.
    VisszavonasFrissit();
    // On the row that came back; when none did, on the row that was current, or the nearest one.
    const qint64 elozo = m_fokonyv->AktualisKulcs();
    // The grid row is taken before the reopen, as a fallback position.
    const int sor = m_racs && m_racs->currentIndex().isValid() ? m_racs->currentIndex().row() : 0;
    m_fokonyv->Ujranyit(kulcs > 0 ? kulcs : elozo);
    const qint64 most = m_fokonyv->AktualisKulcs();
    if (kulcs > 0 && most == kulcs)
        return;
    if (elozo > 0 && m_fokonyv->Qry()->Locate(QStringLiteral("tallerkert"), elozo))
        return;
    // The fallback row is clamped to the new row count: row 10 with 8 rows left becomes row 7.
    if (m_racs && m_racs->model() && m_racs->model()->rowCount() > 0)
        RacsSorra(qMin(sor, m_racs->model()->rowCount() - 1), 0);
}

void Tfrm_Main::EgyenlegSzamol(int kassza, qint64 kulcs) {
    // Recalculates the box's balances, then reopens the ledger on row `kulcs`.
    EgyenlegUjraszamol(Adatbazis(), kassza);
    if (m_fokonyv)
        m_fokonyv->Ujranyit(kulcs);
}

void Tfrm_Main::BetuAkciokFrissit() {
    // The commands are disabled at their limits.
    if (QAction *a = Akcio(QStringLiteral("aBetuNovel")))
        a->setEnabled(Beall().fontSize < 10);
    if (QAction *a = Akcio(QStringLiteral("aBetuCsokkent")))
        a->setEnabled(Beall().fontSize > 8);
}

void Tfrm_Main::BetuMeretValt(int lepes) {
    const int uj = Beall().fontSize + lepes;
    // A step past either end does nothing.
    if (uj < 8 || uj > 10)
        return;
    Beall().fontSize = uj;
    BetuMeretBeallit(uj);
    // The new size is applied to this window and its children before the row height and column
    // widths are recalculated.
    BetuMeretAlkalmaz(this);
    if (m_racs)
        m_racs->verticalHeader()->setDefaultSectionSize(m_racs->fontMetrics().height() + 6);
    RacsOszlopSzelesseg();
    BetuAkciokFrissit();
}

QString Tfrm_Main::ArchivFajlNev(const QDate &nap) {
    // Forwards to the free function of the same name, which gives the archive's default name for a
    // day.
    return ::ArchivFajlNev(nap);
}

void Tfrm_Main::Archival() {
    ArchivalJelszoval(false);
}

void Tfrm_Main::ArchivalJelszoval(bool jelszoval) {
    const QString mappa = Utvonal(MunkaMappa(), QStringLiteral("Archiv"));
    // A folder that cannot be created throws AdatbazisHiba instead of returning.
    if (!PrivatMappa(mappa))
        throw AdatbazisHiba(QStringLiteral("A mappa nem hozható létre: ") + mappa);
    const QString fajl =
        FajlDialogus({FajlDialogusAdat::Mentes, QStringLiteral("Adatbázis mentése"), mappa,
                      ArchivFajlNev(Ma()), QStringLiteral("ZIP archívumok (*.zip)"), QStringLiteral("zip")},
                     this);
    if (fajl.isEmpty())
        return;
    QString archivJelszo;
    // A cancelled password prompt cancels the backup.
    if (jelszoval && !ArchivJelszoBekeres(&archivJelszo, this))
        return;
    // A snapshot of the database: the ledger stays open, and another copy of the program may keep
    // posting meanwhile.
    QString hiba;
    // The book is archived from its folder with the connection's password; the archive's password
    // is empty when none was asked.
    const bool ok = AdatbazisArchival(Beall().adatMappa, fajl, &hiba, Adatbazis().password(), archivJelszo);
    if (m_fokonyv)
        m_fokonyv->Ujranyit(m_fokonyv->AktualisKulcs());
    if (!ok)
        HibaUzenet(QStringLiteral("Hiba az archiválás közben\r\n") + hiba, this);
    else
        Tajekoztat(QStringLiteral("A mentés elkészült: ") + QDir::toNativeSeparators(fajl), this);
}

// Switches to the book in `mappa`, or keeps the open one when the new book cannot be opened or its
// login fails.
bool Tfrm_Main::AdatbazisValt(const QString &mappa, const QString &nev) {
    if (!m_fokonyv)
        return false;
    // A copy of the settings, restored when the switch is abandoned.
    const TBeall elozo = Beall();
    // The password the new book's server accepted on the try opens it for good (asked once). The book
    // that was open goes back on its own connection's password.
    QString jelszo;
    const QString elozoJelszo = Adatbazis().password();
    {
        // Tried on a connection of its own, login included, while the open book stays as it is.
        const QString proba = QStringLiteral("tk_adatbazis_valtas");
        QString hiba;
        bool ok = false;
        bool belepett = true;
        {
            QSqlDatabase db = KonyvNyitJelszoval(mappa, proba, &hiba, &jelszo);
            ok = db.isOpen();
            if (ok) {
                QSqlQuery q(db);
                const bool kell = q.exec(QStringLiteral("SELECT vanbelep FROM beallit")) && q.next() &&
                                  q.value(0).toString() == QLatin1String("I");
                // finish releases the result before the login dialog runs on the same connection.
                q.finish();
                if (kell) {
                    Beall().felhasznalo.clear();
                    Beall().jogok = Jogok();
                    belepett = Belepes(db, this);
                }
            }
        }
        // The test connection is closed on success and on failure.
        AdatbazisBezar(proba);
        if (!ok) {
            HibaUzenet(QStringLiteral("Adatbázis megnyitása sikertelen\r\n") + hiba, this);
            return false;
        }
        if (!belepett) {
            // A failed login gives back the previous user and rights, and the open book stays.
            Beall().felhasznalo = elozo.felhasznalo;
            Beall().jogok = elozo.jogok;
            return false;
        }
    }
    // The open book's current cash box is remembered for its folder, then it is closed.
    MappaKasszaIr(elozo.adatMappa, elozo.kassza);
    // The model is detached from the grid and deleted before the ledger whose query it reads.
    m_racs->setModel(nullptr);
    delete m_modell;
    m_modell = nullptr;
    delete m_fokonyv;
    m_fokonyv = nullptr;
    // The scratch database is cleared before the old connection closes.
    ScratchAdatbazisBeallit(QSqlDatabase());
    // The actions of the book closed cannot be undone in the next one.
    ElozmenyTorol(Adatbazis());
    // The next new row starts without a date carried over from the old book.
    UtolsoUjDatum() = QDate();
    AdatbazisBezar(KapcsolatNev);
    // The book closed is backed up as on closing the program.
    AutoMentesBefejez();
    // The book just closed gets its automatic backup with its own password.
    AutoMentesInditas(elozoJelszo);

    Beall().adatMappa = mappa;
    Beall().adatbazisNev = nev;
    // The new folder's remembered box, 1 when none is stored.
    Beall().kassza = MappaKasszaOlvas(mappa, 1);
    if (!AdatbazisNyit(jelszo)) {
        // Gone between the try and now: back to the book that was open.
        Beall().adatMappa = elozo.adatMappa;
        Beall().adatbazisNev = elozo.adatbazisNev;
        Beall().kassza = elozo.kassza;
        // When the old book cannot be reopened either, the window closes with the startup failure
        // set.
        if (!AdatbazisNyit(elozoJelszo)) {
            m_indulasiHiba = true;
            close();
            return false;
        }
    }
    BeallitOlvas();
    // The login of the new book was given above; without one the user has every right.
    if (!Beall().vanBelep) {
        Beall().felhasznalo = QStringLiteral("rendszergazda");
        Beall().jogok = Jogok{true, true, true, true};
    }
    m_fokonyv = new Fokonyv(Adatbazis());
    // The widgets and handlers already exist, so this only attaches a new model to the new ledger.
    FeluletEpit();
    const auto kassza = KasszaMegnyitashoz(Adatbazis(), Beall().kassza);
    if (kassza)
        KasszaValt(kassza->first, kassza->second);
    else
        KasszaValt(Beall().kassza, QString());
    BetuAkciokFrissit();
    VisszavonasFrissit();
    return true;
}

int DatumOszlopMin(const QWidget *racs) {
    // The width of a date as the grid writes it, plus 14 pixels of padding, is the narrowest the
    // date column may be.
    return racs->fontMetrics().horizontalAdvance(QStringLiteral("2026.12.31.")) + 14;
}

void Tfrm_Main::RacsOszlopSzelesseg() {
    // Before the model exists, or with fewer than seven columns, the widths are left alone.
    if (!m_racs || !m_modell || m_modell->columnCount() < 7)
        return;
    const QList<int> w = FokonyvOszlopSzelessegek(m_racs->viewport()->width(), DatumOszlopMin(m_racs));
    for (int i = 0; i < w.size(); ++i)
        m_racs->setColumnWidth(i, qMax(0, w[i]));
}

void Tfrm_Main::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    // Runs once, on the first show, and never after a failed start.
    if (m_indulasiHiba || m_mutatva)
        return;
    m_mutatva = true;
    m_kereso->setFont([this] {
        QFont f = m_kereso->font();
        f.setPointSize(Beall().fontSize);
        return f;
    }());
    // The first start: centred, about 80% of the work area. Later: the saved place, corrected into the
    // work area of its screen (the primary one when that screen is gone); maximised when it was.
    const bool elsoInditas = IniOlvas(QStringLiteral("Screen"), QStringLiteral("Width")).isEmpty();
    const QRect mentett(Beall().left, Beall().top, Beall().width, Beall().height);
    setGeometry(elsoInditas ? FoAblakKezdoHely(MunkaTerulet())
                            : FormHelyMeretIgazit(mentett, MunkaTeruletItt(mentett.center())));
    // The normal geometry is set first, so restoring from maximised returns to the saved size.
    if (Beall().fullScreen)
        setWindowState(windowState() | Qt::WindowMaximized);
    // The totals were taken when the cash box was opened; showing the window does not read them again.
    BetuMeretAlkalmaz(this);
    // Windowless runs start no timers, due-item watch or splash.
    if (!m_inditas.ablakokNelkul) {
        m_timerHirek->start();
        if (Beall().lookFor)
            m_timer1->start();
        // The watch gets the database through a function, so it always reads the connection
        // currently open.
        EsedekesFigyeles(this, [this] { return Adatbazis(); }, [this] {
            if (m_fokonyv)
                m_fokonyv->Ujranyit(m_fokonyv->AktualisKulcs());
        });
        auto *logo = new Tfrm_Logo;
        logo->show();
    }
    m_racs->setFocus();
    if (const QString hiba = AutoMentesElozoHiba(); !hiba.isEmpty())
        QTimer::singleShot(0, this, [this, hiba] { Figyelmeztet(hiba, this); });
}

void Tfrm_Main::resizeEvent(QResizeEvent *e) {
    QMainWindow::resizeEvent(e);
    // After a failed start the grid has no model to resize.
    if (!m_indulasiHiba)
        RacsOszlopSzelesseg();
}

void Tfrm_Main::closeEvent(QCloseEvent *e) {
    if (!m_indulasiHiba) {
        Beall().fullScreen = isMaximized();
        // A maximised window saves its normal geometry, so the next start restores its unmaximised
        // size.
        KonfigMent(isMaximized() ? normalGeometry() : geometry());
        if (m_fokonyv) {
            // The ledger's queries are closed before their connection.
            m_fokonyv->Qry()->Close();
            m_fokonyv->QrySum()->Close();
        }
        // The password is read before the connection closes, and the automatic backup uses it.
        const QString jelszo = Adatbazis().password();
        AdatbazisBezar(KapcsolatNev);
        AutoMentesInditas(jelszo);
    }
    e->accept();
}

// 80% of the work area, centred: a 1920×1040 area gives 1536×832.
QRect FoAblakKezdoHely(const QRect &munkaTerulet) {
    QRect r(0, 0, munkaTerulet.width() * 8 / 10, munkaTerulet.height() * 8 / 10);
    r.moveCenter(munkaTerulet.center());
    return r;
}

// -----------------------------------------------------------------------------------------------

Tfrm_Logo::Tfrm_Logo(QWidget *szulo)
    : QWidget(szulo, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frm_Logo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(600, 200);
    // The splash is centred on the primary screen, or on an 800×600 area when there is no screen.
    const QRect s = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                     : QRect(0, 0, 800, 600);
    move(s.center() - rect().center());
    setWindowOpacity(1.0);
    // After 1 s the fade starts: every 21 ms the opacity drops by 10 on a 0–255 scale until it
    // reaches 33 or less, and then the window closes and deletes itself.
    m_var.setSingleShot(true);
    m_var.setInterval(1000);
    m_halvanyit.setInterval(21);
    connect(&m_var, &QTimer::timeout, this, [this] { m_halvanyit.start(); });
    connect(&m_halvanyit, &QTimer::timeout, this, [this] {
        m_atlatszosag -= 10;
        setWindowOpacity(m_atlatszosag / 255.0);
        if (m_atlatszosag <= 33) {
            m_halvanyit.stop();
            close();
        }
    });
    m_var.start();
}

// Paints the splash: a green gradient, the logo and three lines of text in fixed rectangles sized
// for the 600×200 window.
void Tfrm_Logo::paintEvent(QPaintEvent *) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient h(0, 0, 0, height());
    h.setColorAt(0, QColor(0x2E, 0x5E, 0x3A));
    h.setColorAt(1, QColor(0x17, 0x38, 0x20));
    g.fillRect(rect(), h);
    g.drawPixmap(30, 36, LogoKep(128));
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(46);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(0xFF, 0xE8, 0x8A));
    g.drawText(QRect(190, 40, 400, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TállérKert"));
    QFont k(QStringLiteral("DejaVu Sans"));
    k.setPixelSize(18);
    g.setFont(k);
    g.setPen(Qt::white);
    g.drawText(QRect(192, 104, 400, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Saját kassza nyilvántartó program"));
    g.setPen(QColor(0xC8, 0xD8, 0xC8));
    k.setPixelSize(13);
    g.setFont(k);
    g.drawText(QRect(192, 140, 400, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("V22.0.0.167"));
}

// The about dialog: the logo on the left, product text and the close button on the right, in the
// stored font size.
Tfrm_Nevjegy::Tfrm_Nevjegy(QWidget *szulo) : QDialog(szulo) {
    setObjectName(QStringLiteral("frm_Nevjegy"));
    setWindowTitle(QStringLiteral("Névjegy"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *kep = new QLabel(this);
    kep->setPixmap(LogoKep(256));
    auto *termek = new QLabel(QStringLiteral("Tállérkert\nV22.0.0.167"), this);
    QFont bf = termek->font();
    bf.setBold(true);
    termek->setFont(bf);
    auto *cim = new QLabel(QStringLiteral("Tállérkert"), this);
    QFont cf = cim->font();
    cf.setPixelSize(21);
    cf.setBold(true);
    cim->setFont(cf);
    auto *alcim = new QLabel(QStringLiteral("Saját kassza nyilvántartó program"), this);
    auto *jog = new QLabel(
        QStringLiteral("© Kéktoll. Minden jog fenntartva.\n\n"
                       "A program magáncélra díjmentesen használható. A program használatából eredő "
                       "esetleges károkért a készítő felelősséget nem vállal.\n\n"
                       "Kapcsolat: info@kektoll.hu"),
        this);
    jog->setWordWrap(true);
    auto *bezar = new QPushButton(QStringLiteral("Bezár"), this);
    bezar->setDefault(true);
    // The Bezár button is the default, so Enter closes the dialog too.
    connect(bezar, &QPushButton::clicked, this, &QDialog::accept);
    auto *jobb = new QVBoxLayout;
    jobb->addWidget(termek);
    jobb->addSpacing(8);
    jobb->addWidget(cim);
    jobb->addWidget(alcim);
    jobb->addSpacing(12);
    jobb->addWidget(jog, 1);
    jobb->addWidget(bezar, 0, Qt::AlignRight);
    auto *l = new QHBoxLayout(this);
    l->addWidget(kep, 0, Qt::AlignTop);
    l->addLayout(jobb, 1);
    BetuMeretAlkalmaz(this);
    resize(645, 412);
}
