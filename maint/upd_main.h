#pragma once
// The maintenance tool's window: the data folder (typed, browsed or chosen from the database list of
// the configuration file) and the two operations, version upgrade and index rebuild.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// The version shown in the caption.
inline constexpr const char *UpdVerzio = "7.0.0.155";

// The folder proposed at start: [Database] Path, else the folder of [Adatbazis] ConStr1, else
// MunkaMappa()/Data.
QString UpdKezdoMappa();

class Tfrm_Upd_Main : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Upd_Main(QWidget *szulo = nullptr);

    QLineEdit *Edit1() const { return m_edit1; }
    QPushButton *Verziovaltas() const { return m_verziovaltas; }
    QPushButton *Karbantartas() const { return m_karbantartas; }
    QPushButton *Bezaras() const { return m_bezaras; }
    QPushButton *Valaszt() const { return m_valaszt; }
    QToolButton *BitBtn1() const { return m_tallozas; }
    QLabel *Label2() const { return m_allapot; }
    QProgressBar *ProgressBar1() const { return m_progress; }
    QPlainTextEdit *Memo1() const { return m_memo; }
    // The warning in the middle of the window: close the cash book first; no administrator rights.
    static const QString FigyelmeztetoSzoveg;
    // The Win7 flag of the configuration file: kept for the file's sake; SQLite keeps its lock files
    // beside the database anyway, so it changes nothing.
    bool Win7() const { return m_win7; }

    void AdatbazisValasztas();  // "Választ"
    void MappaTallozas();       // the browse button
    void VerziovaltasInditas(); // "Verzióváltás"
    void KarbantartasInditas(); // "Karbantartás"

private:
    enum class Muvelet { Verziovaltas, Karbantartas };
    void Futtat(Muvelet m);

    QLineEdit *m_edit1;
    QToolButton *m_tallozas;
    QPushButton *m_valaszt;
    QPushButton *m_verziovaltas;
    QPushButton *m_karbantartas;
    QPushButton *m_bezaras;
    QPlainTextEdit *m_memo;
    QLabel *m_allapot;
    QProgressBar *m_progress;
    bool m_win7 = true;
};
