/*
 * Runs free SQL against one database and shows the result. A QScintilla editor and a result grid
 * sit on two tabs above a hidden progress bar. Futtat sorts the text into one of three kinds. A
 * table opens with an in-place editable model, except `tallerkert`. A query opens read-only and
 * enables the export. A series runs with a progress bar and ends in a summary. The open table or
 * query and its model live in m_tabla, m_lekerdezes and m_modell; Bezar releases them before every
 * run and when the window closes. While a series runs, m_fut blocks both a new run and closing the
 * window.
 */
#include "app/admin/sqlablak.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include "core/sqlfuttatas.h"
#include "app/export/hatarolt.h"
#include "app/foundation/akcio.h"
#include "app/foundation/parbeszed.h"
#include "shared/ablak/ablakhely.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/fajliras.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {

const QString SqlHiba = QStringLiteral("SQL hiba:\r\n");

// The int holds blue, green, red from the high byte down. For example, 0xFFF0E1 gives red 0xE1,
// green 0xF0 and blue 0xFF.
QColor Bgr(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// A table's rows, editable in place: every change is posted at once; a refused one is reported and
// the row keeps its stored values. The key column stays as it is.
class TablaModell : public TkAdatModell {
public:
    TablaModell(TkTabla *tabla, QList<TkOszlop> oszlopok, bool szerkesztheto, QObject *szulo)
        : TkAdatModell(tabla, std::move(oszlopok), szulo), m_tabla(tabla), m_szerkesztheto(szerkesztheto) {}

    // compare returns nonzero when the names differ. So every column except the key field
    // (compared without case) becomes editable, and only when the model was made editable.
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = TkAdatModell::flags(i);
        if (m_szerkesztheto &&
            Oszlopok().value(i.column()).mezo.compare(m_tabla->KulcsMezo(), Qt::CaseInsensitive))
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &i, int role) const override {
        // The editor starts from the stored value, not the displayed text.
        if (role == Qt::EditRole)
            return m_tabla->Ertek(i.row(), Oszlopok().value(i.column()).mezo);
        return TkAdatModell::data(i, role);
    }
    bool setData(const QModelIndex &i, const QVariant &ertek, int role) override {
        if (role != Qt::EditRole || !m_szerkesztheto)
            return false;
        const QString mezo = Oszlopok().value(i.column()).mezo;
        try {
            // Moves to the row, edits, posts. Empty text is stored as null, not as an empty
            // string.
            m_tabla->MoveTo(i.row());
            m_tabla->Edit();
            const QString szoveg = ertek.toString();
            m_tabla->SetField(mezo, szoveg.isEmpty() ? QVariant() : ertek);
            m_tabla->Post();
        } catch (const AdatbazisHiba &h) {
            // Cancel runs only if Edit or SetField left the table out of browse state. A false
            // return makes the view keep showing the stored value.
            if (m_tabla->State() != TkTabla::Allapot::Bongesz)
                m_tabla->Cancel();
            HibaUzenet(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + h.Uzenet());
            return false;
        }
        // The whole row, column 0 to the last, is signalled, so every cell is read again after the
        // post.
        emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
        return true;
    }

private:
    TkTabla *m_tabla;
    bool m_szerkesztheto;
};

} // namespace

Tfrm_SQL::Tfrm_SQL(const QSqlDatabase &db, QWidget *szulo) : QDialog(szulo), m_db(db) {
    setObjectName(QStringLiteral("Tfrm_SQL"));
    setWindowTitle(QStringLiteral("SQL lekérdezés"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    // Each action gets its tooltip (or its label when the tooltip is empty), an icon built from a
    // theme name and a standard pixmap, and a call to the given member function.
    auto akcio = [this](const char *nev, const QString &felirat, const QString &tipp,
                        const QKeySequence &bill, const char *ikon, QStyle::StandardPixmap t,
                        void (Tfrm_SQL::*tett)()) {
        QAction *a =
            AkcioLetrehoz(this, QLatin1String(nev), felirat, bill, [this, tett] { (this->*tett)(); });
        a->setToolTip(tipp.isEmpty() ? felirat : tipp);
        a->setIcon(Ikon(QLatin1String(ikon), t));
        // The action's name alone is the last action here.
        QObject::connect(a, &QAction::triggered, this, [nev] { UtolsoMuvelet() = QLatin1String(nev); });
        return a;
    };
    QAction *aUj =
        akcio("aUj", QStringLiteral("Új SQL file"), QStringLiteral("Új SQL"),
              QKeySequence(Qt::CTRL | Qt::Key_N), "document-new", QStyle::SP_FileIcon, &Tfrm_SQL::UjFajl);
    QAction *aMegnyit = akcio("aMegnyit", QStringLiteral("Megnyit"), QStringLiteral("SQL megnyitása"),
                              QKeySequence(Qt::CTRL | Qt::Key_O), "document-open",
                              QStyle::SP_DialogOpenButton, &Tfrm_SQL::Megnyit);
    QAction *aMent = akcio("aMent", QStringLiteral("Mentés"), QStringLiteral("SQL mentése"),
                           QKeySequence(Qt::CTRL | Qt::Key_S), "document-save", QStyle::SP_DialogSaveButton,
                           &Tfrm_SQL::Ment);
    QAction *aExport = akcio("aExport", QStringLiteral("Export"), {}, QKeySequence(Qt::CTRL | Qt::Key_E),
                             "x-office-spreadsheet", QStyle::SP_FileLinkIcon, &Tfrm_SQL::Export);
    QAction *aFuttat =
        akcio("aFuttat", QStringLiteral("Futtat"), QStringLiteral("SQL lekérdezés"), QKeySequence(Qt::Key_F5),
              "media-playback-start", QStyle::SP_MediaPlay, &Tfrm_SQL::Futtat);
    // Ctrl+Return and Ctrl+Enter also run. The window-wide context lets these keys work while the
    // editor or the grid has the focus.
    aFuttat->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                           QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aFuttat->setShortcutContext(Qt::WindowShortcut);
    // Esc closes the window wherever the focus is (the editor would keep the key for itself).
    QAction *aBezar = akcio("aBezar", QStringLiteral("Bezár"), {}, QKeySequence(Qt::Key_Escape),
                            "window-close", QStyle::SP_DialogCloseButton, &QDialog::reject);
    // Export stays off until a query's result is shown.
    aExport->setEnabled(false);

    auto *fo = new QVBoxLayout(this);
    fo->setContentsMargins(0, 0, 0, 0);
    fo->setSpacing(0);
    auto *menu = new QMenuBar;
    QMenu *fajl = menu->addMenu(QStringLiteral("&Fájl"));
    fajl->addActions({aUj, aMegnyit, aMent});
    fajl->addSeparator();
    fajl->addAction(aExport);
    fajl->addSeparator();
    fajl->addAction(aBezar);
    menu->addMenu(QStringLiteral("&SQL"))->addAction(aFuttat);
    fo->setMenuBar(menu);
    auto *eszkoztar = new QToolBar;
    eszkoztar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    eszkoztar->addActions({aUj, aMegnyit, aMent});
    eszkoztar->addSeparator();
    eszkoztar->addAction(aExport);
    eszkoztar->addSeparator();
    eszkoztar->addAction(aFuttat);
    eszkoztar->addSeparator();
    eszkoztar->addAction(aBezar);
    fo->addWidget(eszkoztar);

    m_szerkeszto = new QsciScintilla;
    m_szerkeszto->setObjectName(QStringLiteral("SynEdit1"));
    // Both the editor and its viewport are filtered, so Esc is caught wherever the editor's key
    // events arrive.
    m_szerkeszto->installEventFilter(this);
    m_szerkeszto->viewport()->installEventFilter(this);
    // Courier New where it is installed, the system's fixed-pitch font elsewhere. QScintilla takes its
    // styles' sizes in points: 10 points are the 13 pixels of a 96 dpi screen.
    QFont betu = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontDatabase::hasFamily(QStringLiteral("Courier New")))
        betu.setFamily(QStringLiteral("Courier New"));
    betu.setPointSize(10);
    auto *lexer = new QsciLexerSQL(m_szerkeszto);
    lexer->setDefaultFont(betu);
    lexer->setFont(betu);
    for (int s : {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
                  QsciLexerSQL::CommentLineHash})
        lexer->setColor(QColor(0, 128, 0), s);
    lexer->setColor(Qt::blue, QsciLexerSQL::Number);
    lexer->setColor(Qt::red, QsciLexerSQL::SingleQuotedString);
    lexer->setColor(Qt::red, QsciLexerSQL::DoubleQuotedString);
    m_szerkeszto->setLexer(lexer);
    m_szerkeszto->setUtf8(true);
    m_szerkeszto->setMarginType(0, QsciScintilla::NumberMargin);
    m_szerkeszto->setMarginLineNumbers(0, true);
    m_szerkeszto->setMarginsFont(betu);
    // The margin is made wide enough for four digits.
    m_szerkeszto->setMarginWidth(0, QStringLiteral("0000"));
    m_szerkeszto->setCaretLineVisible(true);
    m_szerkeszto->setCaretLineBackgroundColor(Bgr(0xFFF0E1));
    m_szerkeszto->setSelectionBackgroundColor(QColor(0xC0, 0xC0, 0xC0));
    // The context menu lists the actions added below: Futtat, a separator, then new, open and
    // save.
    m_szerkeszto->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *elvalaszto = new QAction(m_szerkeszto);
    elvalaszto->setSeparator(true);
    m_szerkeszto->addActions({aFuttat, elvalaszto, aUj, aMegnyit, aMent});

    m_racs = new QTableView;
    m_racs->setObjectName(QStringLiteral("DBGrid1"));
    m_racs->verticalHeader()->setDefaultSectionSize(m_racs->fontMetrics().height() + 6);
    m_racs->setSelectionBehavior(QAbstractItemView::SelectItems);

    m_lapok = new QTabWidget;
    m_lapok->addTab(m_szerkeszto, QStringLiteral("SQL"));
    m_lapok->addTab(m_racs, QStringLiteral("Eredmény"));
    fo->addWidget(m_lapok, 1);
    m_folyamat = new QProgressBar;
    m_folyamat->setVisible(false);
    fo->addWidget(m_folyamat);
    ParbeszedKonvencio(this, false);
}

Tfrm_SQL::~Tfrm_SQL() {
    // Closes the open table or query and frees the model even when the window goes without done().
    Bezar();
}

QAction *Tfrm_SQL::Akcio(const QString &nev) const {
    return findChild<QAction *>(nev);
}

void Tfrm_SQL::showEvent(QShowEvent *e) {
    if (!m_mutatva) {
        m_mutatva = true;
        resize(672, 549);
        AblakElhelyez(this, objectName(), true);
        m_szerkeszto->setFocus();
    }
    QDialog::showEvent(e);
}

void Tfrm_SQL::done(int r) {
    // Neither Esc nor the close button ends the dialog while a series runs. Geometry is saved only
    // once the window has been shown.
    if (m_fut)
        return; // a series is running; it ends first
    if (m_mutatva)
        AblakHelyMent(this, objectName(), true);
    Bezar();
    QDialog::done(r);
}

void Tfrm_SQL::Bezar() {
    // The grid is detached before its model is deleted, and the model before the table or query it
    // reads. Closing the data first would leave the model pointing at released objects. The export
    // action is looked up with a null check.
    if (m_racs)
        m_racs->setModel(nullptr);
    delete m_modell;
    m_modell = nullptr;
    if (m_lekerdezes)
        m_lekerdezes->Close();
    m_lekerdezes.reset();
    if (m_tabla)
        m_tabla->Close();
    m_tabla.reset();
    if (QAction *a = Akcio(QStringLiteral("aExport")))
        a->setEnabled(false);
}

void Tfrm_SQL::Mutat(TkLekerdezes *adat, bool szerkesztheto) {
    QList<TkOszlop> oszlopok;
    for (int i = 0; i < adat->MezoSzam(); ++i)
        oszlopok.append({adat->MezoNev(i), adat->MezoNev(i)});
    // An open table gets the editable TablaModell; any other result gets a read-only TkAdatModell.
    // The field names serve as column titles.
    TkAdatModell *modell = m_tabla ? new TablaModell(m_tabla.get(), oszlopok, szerkesztheto, this)
                                   : new TkAdatModell(adat, oszlopok, this);
    m_modell = modell;
    m_racs->setModel(modell);
    m_racs->setEditTriggers(szerkesztheto
                                ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed
                                : QAbstractItemView::NoEditTriggers);
    m_lapok->setCurrentWidget(m_racs);
    // At least 64 pixels a column; wider where the title or the first rows need it.
    const QFontMetrics fm = m_racs->fontMetrics();
    for (int c = 0; c < oszlopok.size(); ++c) {
        // Example: a title 40 pixels wide gives 56. A cell of 300 pixels in one of the first 30
        // rows gives 312, which is clamped to 260. Very narrow columns are raised to 64.
        int w = fm.horizontalAdvance(oszlopok[c].cim) + 16;
        for (int r = 0; r < std::min(adat->RecordCount(), 30); ++r)
            w = std::max(w, fm.horizontalAdvance(modell->data(modell->index(r, c)).toString()) + 12);
        m_racs->setColumnWidth(c, std::clamp(w, 64, 260));
    }
}

void Tfrm_SQL::Futtat() {
    if (m_fut)
        return;
    // Releases the previous result before anything new opens. Only the selection runs when there
    // is one.
    Bezar();
    const QString szoveg =
        m_szerkeszto->hasSelectedText() ? m_szerkeszto->selectedText() : m_szerkeszto->text();
    if (szoveg.trimmed().isEmpty())
        return;
    switch (SqlSzovegFajtaja(szoveg)) {
    case SqlSzovegFajta::Tabla: {
        const QString nev = SqlTablaNev(szoveg);
        // On failure the table is dropped, so Bezar and Mutat later see no table.
        m_tabla = std::make_unique<TkTabla>(m_db);
        m_tabla->TablaNevBeallit(nev);
        try {
            m_tabla->Open();
        } catch (const AdatbazisHiba &h) {
            m_tabla.reset();
            HibaUzenet(SqlHiba + h.Uzenet(), this);
            return;
        }
        // The ledger's rows change through the item editor, which keeps the balances right.
        Mutat(m_tabla.get(),
              m_tabla->TablaNev().compare(QLatin1String("tallerkert"), Qt::CaseInsensitive) != 0);
        return;
    }
    case SqlSzovegFajta::Lekerdezes: {
        m_lekerdezes = std::make_unique<TkLekerdezes>(m_db);
        // The query text is given line by line, split at '\n'.
        m_lekerdezes->SQL = SqlLekerdezesSzoveg(szoveg).split(QLatin1Char('\n'));
        try {
            // A query is held to the series' limits as well (no extension, no tokenizer, no pragma
            // that sets something).
            SqlKorlat korlat(m_db);
            try {
                // korlat lives only while Open runs. If Open fails and korlat names something in
                // Tiltott(), that text replaces the driver's message. Otherwise the original error
                // goes on.
                m_lekerdezes->Open();
            } catch (const AdatbazisHiba &h) {
                if (!korlat.Tiltott().isEmpty())
                    throw AdatbazisHiba(QStringLiteral("A szabad lekérdezésben nem engedélyezett: %1.")
                                            .arg(korlat.Tiltott()));
                throw;
            }
        } catch (const AdatbazisHiba &h) {
            m_lekerdezes.reset();
            HibaUzenet(SqlHiba + h.Uzenet(), this);
            return;
        }
        Mutat(m_lekerdezes.get(), false);
        Akcio(QStringLiteral("aExport"))->setEnabled(true);
        return;
    }
    case SqlSzovegFajta::Sorozat:
        break;
    }
    m_fut = true;
    Akcio(QStringLiteral("aFuttat"))->setEnabled(false);
    // A count of 0 is raised to 1: a range of 0 to 0 would make the bar show a busy indicator
    // instead of progress.
    m_folyamat->setRange(0, std::max(1, SqlUtasitasSzam(szoveg)));
    m_folyamat->setValue(0);
    m_folyamat->setVisible(true);
    SqlSorozatEredmeny e;
    try {
        e = SqlSorozatFuttat(m_db, szoveg, [this](int kesz, int osszes) {
            m_folyamat->setMaximum(osszes);
            m_folyamat->setValue(kesz);
            // Repaints the bar between statements. User input is left out, so keys and clicks
            // cannot start another run or close the window meanwhile; m_fut also guards against
            // both.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const AdatbazisHiba &h) {
        // An exception is turned into a failed result, so the flag, the action and the bar are
        // reset on every path below.
        e.ok = false;
        e.hiba = h.Uzenet();
    }
    m_fut = false;
    Akcio(QStringLiteral("aFuttat"))->setEnabled(true);
    m_folyamat->setVisible(false);
    if (!e.ok) {
        QString hol;
        // Only a positive line number adds the location and the first 200 characters of the
        // failing statement.
        if (e.hibasSor > 0)
            hol = QStringLiteral("%1. sor: %2\r\n").arg(e.hibasSor).arg(e.hibasUtasitas.left(200));
        HibaUzenet(SqlHiba + hol + e.hiba +
                       QStringLiteral("\r\nA sorozat egyetlen utasítása sem maradt végrehajtva."),
                   this);
        return;
    }
    Tajekoztat(SqlSorozatUzenet(e), this);
}

bool Tfrm_SQL::eventFilter(QObject *o, QEvent *e) {
    // The editor keeps Esc for itself; here it closes the window, unless a completion list is open.
    if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape && static_cast<QKeyEvent *>(e)->modifiers() == 0 &&
        !m_szerkeszto->isListActive()) {
        e->accept();
        if (e->type() == QEvent::KeyPress)
            reject();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void Tfrm_SQL::UjFajl() {
    // Only the text is cleared. m_fajlNev stays, so the next save offers the last file again.
    m_szerkeszto->clear();
}

QString Tfrm_SQL::SqlMappa() const {
    // Uses the SQL folder beside the program when it exists. Otherwise it uses one under the work
    // folder, created here when missing.
    const QString program = Utvonal(ProgramMappa(), QStringLiteral("SQL"));
    if (QDir(program).exists())
        return program;
    const QString munka = Utvonal(MunkaMappa(), QStringLiteral("SQL"));
    QDir().mkpath(munka);
    return munka;
}

void Tfrm_SQL::Megnyit() {
    const QString fajl =
        FajlDialogus({FajlDialogusAdat::Megnyitas, QStringLiteral("SQL megnyitás"), SqlMappa(), QString(),
                      QStringLiteral("SQL állományok (*.sql)"), QStringLiteral("sql")},
                     this);
    if (fajl.isEmpty())
        return;
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly)) {
        HibaUzenet(QStringLiteral("A fájl nem olvasható: %1\r\n%2")
                       .arg(QDir::toNativeSeparators(fajl), f.errorString()),
                   this);
        return;
    }
    // The whole file is read as UTF-8. The file name is kept only after a successful read.
    m_szerkeszto->setText(QString::fromUtf8(f.readAll()));
    m_fajlNev = fajl;
}

void Tfrm_SQL::Ment() {
    // Starts in the last file's folder with its name filled in; with no file yet, it starts in
    // SqlMappa() with an empty name.
    const QString fajl = FajlDialogus({FajlDialogusAdat::Mentes, QStringLiteral("SQL mentése"),
                                       m_fajlNev.isEmpty() ? SqlMappa() : QFileInfo(m_fajlNev).absolutePath(),
                                       QFileInfo(m_fajlNev).fileName(), QStringLiteral("SQL file-ok (*.sql)"),
                                       QStringLiteral("sql")},
                                      this);
    if (fajl.isEmpty())
        return;
    QString hiba;
    // The editor text is written as UTF-8. On failure the message comes from FajlIr and m_fajlNev
    // stays as it was.
    if (!FajlIr(fajl, m_szerkeszto->text().toUtf8(), false, &hiba)) {
        HibaUzenet(hiba, this);
        return;
    }
    m_fajlNev = fajl;
}

void Tfrm_SQL::Export() {
    // Only an open query can be exported; a table result leaves m_lekerdezes empty.
    if (!m_lekerdezes || !m_lekerdezes->Aktiv())
        return;
    HataroltExport(m_lekerdezes.get(), QString(), {}, this);
}

void SzabadLekerdezes(const QSqlDatabase &db) {
    // The active window is the parent, and the window runs modally until it is closed.
    Tfrm_SQL ablak(db, QApplication::activeWindow());
    ablak.exec();
}
