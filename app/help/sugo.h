#pragma once
// The offline user guide: Hungarian HTML pages in share/tallerkert/help, shown in a help window with
// contents, search and back/forward. F1 opens it at the page of the active window.
//
// A page names the windows it describes in <meta name="ablakok" content="frm_A frm_B">; the contents
// follow the links of index.html.
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QToolButton;

// The folder of the guide: <executable>/../share/tallerkert/help (installed, or the copy in the build
// tree), else tallerkert/help under the system's data folders; empty when there is none.
QString SugoMappa();

struct SugoLap {
    QString fajl;   // "kasszak.html"
    QString cim;    // the page's <title>
    QString szoveg; // plain text, folded for the search
    QStringList ablakok;
};

// The pages of a guide folder in the order of its contents.
QList<SugoLap> SugoLapok(const QString &mappa);

// Case- and accent-insensitive form of a text for the search ("Kassza" and "kasszá" match "kassza").
QString SugoKeresoForma(const QString &szoveg);

class Tfrm_Sugo : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Sugo(const QString &mappa, QWidget *szulo = nullptr);

    // The page that describes the window with this object name; index.html when none does.
    QString AblakOldala(const QString &ablakNev) const;
    void OldalMutat(const QString &fajl);
    QString AktualisOldal() const; // file name of the page shown
    // Pages holding every word of the text; fills the result list and shows it.
    QStringList Keres(const QString &szoveg);

    QTextBrowser *Bongeszo() const { return m_bongeszo; }
    QListWidget *TartalomLista() const { return m_tartalom; }
    QListWidget *TalalatLista() const { return m_talalatok; }
    QLineEdit *KeresoMezo() const { return m_kereso; }
    QToolButton *VisszaGomb() const { return m_vissza; }
    QToolButton *EloreGomb() const { return m_elore; }

private:
    void CimFrissit(const QUrl &forras);  // the caption and the current row of the contents
    void SzotKijelol(const QString &szo); // selects the word's first place, case and accents aside
    QString m_mappa;
    QList<SugoLap> m_lapok;
    QString m_keresett;
    QTextBrowser *m_bongeszo = nullptr;
    QTabWidget *m_fulek = nullptr;
    QListWidget *m_tartalom = nullptr;
    QListWidget *m_talalatok = nullptr;
    QLineEdit *m_kereso = nullptr;
    QToolButton *m_vissza = nullptr;
    QToolButton *m_elore = nullptr;
};

// Opens the help window at the page of `ablak`'s window, or brings the open one there. Above a modal
// dialog the help window belongs to that dialog, so it stays usable. Without a guide a message says
// where the online help is. Returns the window (null without a guide).
Tfrm_Sugo *SugoMutat(QWidget *ablak);

// From now on F1 in any window of the application opens the help at that window's page.
void SugoF1Telepit();
