/*
 * Builds the offline help. It locates the guide folder, reads each HTML page once into SugoLap
 * records (title, folded text, window names) and shows them in a Tfrm_Sugo window with a contents
 * list, a result list and a text browser. The contents row follows the browser through CimFrissit.
 * A search keeps its text in m_keresett, so that opening a result selects the first searched word
 * on the page. SugoMutat keeps one help window through a static guarded pointer and rebuilds it
 * when the modal dialog on top changes; SugoF1Telepit routes unmodified F1 from any widget to
 * SugoMutat.
 */
#include "sugo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/foundation/akcio.h"
#include "shared/uzenet.h"

namespace {
const QString Kezdolap = QStringLiteral("index.html");

// A missing or unreadable file gives an empty string, which SugoLapok treats as no page.
QString Fajlszoveg(const QString &ut) {
    QFile f(ut);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// The folder beside the executable wins over the system data folders; either counts only when its
// index.html exists.
QString SugoMappa() {
    const QString sajat =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tallerkert/help"));
    if (QFileInfo::exists(sajat + QLatin1Char('/') + Kezdolap))
        return sajat;
    const QString rendszer = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                    QStringLiteral("tallerkert/help/") + Kezdolap);
    return rendszer.isEmpty() ? QString() : QFileInfo(rendszer).absolutePath();
}

QString SugoKeresoForma(const QString &szoveg) {
    // Form D splits an accented letter into its base and combining marks, so dropping the
    // non-spacing marks turns "á" into "a"; case folding then makes "Kassza" equal "kassza".
    const QString d = szoveg.normalized(QString::NormalizationForm_D);
    QString ki;
    ki.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            ki += c;
    return ki.toCaseFolded();
}

QList<SugoLap> SugoLapok(const QString &mappa) {
    // Only plain file names of letters, digits, '_' and '-' ending in .html count, so paths,
    // anchors ("x.html#y") and web links are not taken as contents entries.
    static const QRegularExpression hivatkozas(QStringLiteral("href=\"([A-Za-z0-9_-]+\\.html)\""));
    static const QRegularExpression ablakok(
        QStringLiteral("<meta\\s+name=\"ablakok\"\\s+content=\"([^\"]*)\""));
    // The contents: the start page, then its links in order, then any page it does not name.
    QStringList sorrend{Kezdolap};
    // Links are kept in the order they first appear, each once, and only when the file exists.
    for (const auto &m : hivatkozas.globalMatch(Fajlszoveg(mappa + QLatin1Char('/') + Kezdolap)))
        if (!sorrend.contains(m.captured(1)) && QFileInfo::exists(mappa + QLatin1Char('/') + m.captured(1)))
            sorrend << m.captured(1);
    // Pages the start page does not link follow sorted by name.
    for (const QString &f : QDir(mappa).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name))
        if (!sorrend.contains(f))
            sorrend << f;
    QList<SugoLap> lapok;
    for (const QString &f : sorrend) {
        const QString html = Fajlszoveg(mappa + QLatin1Char('/') + f);
        // An empty or unreadable page is left out of both the contents and the search.
        if (html.isEmpty())
            continue;
        QTextDocument doc;
        doc.setHtml(html);
        SugoLap l;
        l.fajl = f;
        l.cim = doc.metaInformation(QTextDocument::DocumentTitle).trimmed();
        if (l.cim.isEmpty())
            l.cim = f;
        // The title is made part of the searchable text, so a word found only in the title still
        // matches.
        l.szoveg = SugoKeresoForma(l.cim + QLatin1Char('\n') + doc.toPlainText());
        if (const auto m = ablakok.match(html); m.hasMatch())
            l.ablakok = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        lapok << l;
    }
    return lapok;
}

Tfrm_Sugo::Tfrm_Sugo(const QString &mappa, QWidget *szulo)
    : QWidget(szulo, Qt::Window), m_mappa(mappa), m_lapok(SugoLapok(mappa)) {
    setObjectName(QStringLiteral("frm_Sugo"));
    resize(960, 680);

    auto gomb = [this](const QString &felirat, const QString &ikon, const QString &nev) {
        auto *g = new QToolButton(this);
        g->setObjectName(nev);
        g->setText(felirat);
        g->setIcon(QIcon::fromTheme(ikon));
        g->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return g;
    };
    m_vissza = gomb(QStringLiteral("Vissza"), QStringLiteral("go-previous"), QStringLiteral("btnVissza"));
    m_elore = gomb(QStringLiteral("Előre"), QStringLiteral("go-next"), QStringLiteral("btnElore"));
    QToolButton *kezdo =
        gomb(QStringLiteral("Tartalom"), QStringLiteral("go-home"), QStringLiteral("btnKezdo"));
    m_kereso = new QLineEdit(this);
    m_kereso->setObjectName(QStringLiteral("edtKeres"));
    m_kereso->setPlaceholderText(QStringLiteral("Keresés a súgóban"));
    m_kereso->setClearButtonEnabled(true);
    QToolButton *keres =
        gomb(QStringLiteral("Keresés"), QStringLiteral("edit-find"), QStringLiteral("btnKeres"));
    auto *sor = new QHBoxLayout;
    sor->addWidget(m_vissza);
    sor->addWidget(m_elore);
    sor->addWidget(kezdo);
    sor->addSpacing(16);
    sor->addWidget(new QLabel(QStringLiteral("Keresés:"), this));
    sor->addWidget(m_kereso, 1);
    sor->addWidget(keres);

    m_fulek = new QTabWidget(this);
    m_tartalom = new QListWidget(m_fulek);
    m_tartalom->setObjectName(QStringLiteral("lstTartalom"));
    for (const SugoLap &l : std::as_const(m_lapok)) {
        auto *e = new QListWidgetItem(l.cim, m_tartalom);
        e->setData(Qt::UserRole, l.fajl);
    }
    m_talalatok = new QListWidget(m_fulek);
    m_talalatok->setObjectName(QStringLiteral("lstTalalatok"));
    m_fulek->addTab(m_tartalom, QStringLiteral("Tartalom"));
    m_fulek->addTab(m_talalatok, QStringLiteral("Találatok"));

    m_bongeszo = new QTextBrowser(this);
    m_bongeszo->setObjectName(QStringLiteral("txtSugo"));
    // The browser does not follow links itself; the anchorClicked handler chooses between a local
    // page and the external opener.
    m_bongeszo->setOpenLinks(false);
    // Relative names the browser loads are looked up in the guide folder.
    m_bongeszo->setSearchPaths({m_mappa});

    auto *oszto = new QSplitter(this);
    oszto->addWidget(m_fulek);
    oszto->addWidget(m_bongeszo);
    oszto->setStretchFactor(1, 1);
    oszto->setSizes({300, 660});
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(sor);
    fo->addWidget(oszto, 1);

    m_vissza->setEnabled(false);
    m_elore->setEnabled(false);
    // The back and forward buttons start disabled and then follow whether the browser's history
    // allows each step.
    connect(m_bongeszo, &QTextBrowser::backwardAvailable, m_vissza, &QWidget::setEnabled);
    connect(m_bongeszo, &QTextBrowser::forwardAvailable, m_elore, &QWidget::setEnabled);
    connect(m_vissza, &QToolButton::clicked, m_bongeszo, &QTextBrowser::backward);
    connect(m_elore, &QToolButton::clicked, m_bongeszo, &QTextBrowser::forward);
    connect(kezdo, &QToolButton::clicked, this, [this] { OldalMutat(Kezdolap); });
    connect(m_bongeszo, &QTextBrowser::sourceChanged, this, &Tfrm_Sugo::CimFrissit);
    connect(m_bongeszo, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // A link is resolved against the page shown, so "kasszak.html" becomes a local file in the
        // guide folder, while an http link stays non-local and goes to the external opener.
        const QUrl cel = m_bongeszo->source().resolved(url);
        if (cel.isLocalFile())
            m_bongeszo->setSource(cel);
        else
            KulsoMegnyit(url.toString()); // the web pages of the maker
    });
    connect(m_kereso, &QLineEdit::returnPressed, this, [this] { Keres(m_kereso->text()); });
    connect(keres, &QToolButton::clicked, this, [this] { Keres(m_kereso->text()); });
    auto megnyit = [this](QListWidgetItem *e) {
        // Rows without a stored file name, such as the "Nincs találat." row, do nothing.
        if (!e || e->data(Qt::UserRole).toString().isEmpty())
            return;
        OldalMutat(e->data(Qt::UserRole).toString());
        // From a search result: the first place of the word on the page, found as the search found it.
        if (e->listWidget() == m_talalatok && !m_keresett.isEmpty())
            SzotKijelol(m_keresett.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0));
    };
    connect(m_tartalom, &QListWidget::itemActivated, this, megnyit);
    connect(m_tartalom, &QListWidget::itemClicked, this, megnyit);
    connect(m_talalatok, &QListWidget::itemActivated, this, megnyit);
    connect(m_talalatok, &QListWidget::itemClicked, this, megnyit);
    // Gives the window the bare caption "Súgó" before any page is loaded.
    CimFrissit({});
}

QString Tfrm_Sugo::AblakOldala(const QString &ablakNev) const {
    // Pages are tried in contents order, so a window named on two pages opens the earlier one.
    for (const SugoLap &l : m_lapok)
        if (l.ablakok.contains(ablakNev))
            return l.fajl;
    return Kezdolap;
}

void Tfrm_Sugo::OldalMutat(const QString &fajl) {
    const QUrl cel = QUrl::fromLocalFile(m_mappa + QLatin1Char('/') + fajl);
    // Skipped when the page is already shown, so repeated calls do not reload it.
    if (m_bongeszo->source() != cel)
        m_bongeszo->setSource(cel);
}

QString Tfrm_Sugo::AktualisOldal() const {
    return QFileInfo(m_bongeszo->source().toLocalFile()).fileName();
}

QStringList Tfrm_Sugo::Keres(const QString &szoveg) {
    // simplified() collapses runs of whitespace, so the stored text splits into the same words
    // whose first one the result list later selects.
    m_keresett = szoveg.simplified();
    const QStringList szavak = SugoKeresoForma(m_keresett).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_talalatok->clear();
    QStringList ki;
    // An empty search still clears the old results, but it leaves the current tab as it is.
    if (szavak.isEmpty())
        return ki;
    for (const SugoLap &l : std::as_const(m_lapok)) {
        // A page matches when every word occurs somewhere in its folded text as a substring:
        // "kassz" matches a page with "kasszák".
        if (std::all_of(szavak.begin(), szavak.end(),
                        [&l](const QString &s) { return l.szoveg.contains(s); })) {
            auto *e = new QListWidgetItem(l.cim, m_talalatok);
            e->setData(Qt::UserRole, l.fajl);
            ki << l.fajl;
        }
    }
    if (ki.isEmpty()) {
        auto *e = new QListWidgetItem(QStringLiteral("Nincs találat."), m_talalatok);
        // The placeholder row cannot be selected, and with no file name stored, megnyit ignores it
        // anyway.
        e->setFlags(Qt::NoItemFlags);
    }
    m_fulek->setCurrentWidget(m_talalatok);
    return ki;
}

void Tfrm_Sugo::SzotKijelol(const QString &szo) {
    // The page's text folded character by character, so positions stay those of the document.
    const QString szoveg = m_bongeszo->document()->toRawText();
    QString hajtott;
    hajtott.reserve(szoveg.size());
    // Each character is folded on its own. When that yields none or several characters (a lone
    // combining mark, or "ß" folding to "ss"), the original is kept, so index i of hajtott is
    // still position i in the document.
    for (const QChar c : szoveg) {
        const QString h = SugoKeresoForma(QString(c));
        hajtott += h.size() == 1 ? h.at(0) : c;
    }
    // The word is folded the same way; a word that is not on the page leaves the selection
    // unchanged.
    const qsizetype hol = hajtott.indexOf(SugoKeresoForma(szo));
    if (hol < 0)
        return;
    QTextCursor k(m_bongeszo->document());
    k.setPosition(int(hol));
    k.setPosition(int(hol + szo.size()), QTextCursor::KeepAnchor);
    m_bongeszo->setTextCursor(k);
}

void Tfrm_Sugo::CimFrissit(const QUrl &forras) {
    const QString cim = m_bongeszo->documentTitle();
    setWindowTitle(cim.isEmpty() ? QStringLiteral("Súgó") : QStringLiteral("Súgó - ") + cim);
    // The contents follow the page, however it was reached (link, back, forward). While the signal
    // runs, source() still names the page before.
    const QString fajl = QFileInfo(forras.toLocalFile()).fileName();
    // Rows are matched by file name, not by title; a page missing from the contents leaves the
    // current row as it was.
    for (int i = 0; i < m_tartalom->count(); ++i)
        if (m_tartalom->item(i)->data(Qt::UserRole).toString() == fajl)
            m_tartalom->setCurrentRow(i);
}

// -----------------------------------------------------------------------------------------------

Tfrm_Sugo *SugoMutat(QWidget *ablak) {
    // One help window for the whole application. It deletes itself on close, and the guarded
    // pointer then turns null.
    static QPointer<Tfrm_Sugo> peldany;
    QWidget *w = ablak ? ablak->window() : nullptr;
    // F1 inside the help window itself keeps the page it already shows.
    if (w && w == peldany)
        return peldany;
    const QString mappa = SugoMappa();
    if (mappa.isEmpty()) {
        Figyelmeztet(QStringLiteral("A súgó nem található (share/tallerkert/help).\r\n"
                                    "Az online súgót a Súgó menü \"Online súgó\" parancsa nyitja meg."),
                     w);
        return nullptr;
    }
    // A modal dialog blocks every window but its own children.
    QWidget *szulo = QApplication::activeModalWidget();
    // When the modal dialog on top differs from the help window's parent (opened, closed or
    // replaced), the window is rebuilt under the new one. Without a modal dialog the parent is
    // null, so the help window is top-level.
    if (peldany && peldany->parentWidget() != szulo)
        delete peldany;
    if (!peldany) {
        peldany = new Tfrm_Sugo(mappa, szulo);
        peldany->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A window without an own page (a prompt) shows the page of the window that opened it.
    QString oldal = Kezdolap;
    // Climbs from the window through the windows of its parents, trying each object name until one
    // has its own page; otherwise the start page stays.
    for (QWidget *a = w; a; a = a->parentWidget() ? a->parentWidget()->window() : nullptr) {
        oldal = peldany->AblakOldala(a->objectName());
        if (oldal != Kezdolap)
            break;
    }
    peldany->OldalMutat(oldal);
    peldany->show();
    peldany->raise();
    peldany->activateWindow();
    return peldany;
}

namespace {
class F1Szuro : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *cel, QEvent *e) override {
        // As an application-wide filter it sees the events of every object, so only key presses
        // sent to widgets are considered.
        if (e->type() != QEvent::KeyPress || !cel->isWidgetType())
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        // Only F1 without any modifier is taken, and the event is consumed, so the focused widget
        // never receives it.
        if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier)
            return false;
        SugoMutat(static_cast<QWidget *>(cel));
        return true;
    }
};
} // namespace

void SugoF1Telepit() {
    // Installed once: later calls find the existing filter, and nothing happens before the
    // application object exists.
    static QPointer<F1Szuro> szuro;
    if (!szuro && qApp) {
        szuro = new F1Szuro(qApp);
        qApp->installEventFilter(szuro);
    }
}
