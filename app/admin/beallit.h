#pragma once
// The settings dialog: four settings of the configuration file and the settings row `beallit` of the
// open database (login required, the two loan cash types).
#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class Tfrm_Beallit : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Beallit(const QSqlDatabase &db, QWidget *szulo = nullptr);

    QCheckBox *TeljesKepernyo() const { return m_teljes; }
    QCheckBox *Belepes() const { return m_belep; }
    QCheckBox *Figyelmeztetes() const { return m_figyel; }
    QLineEdit *ArchivMappa() const { return m_archiv; }
    QLineEdit *HtmlMappa() const { return m_html; }
    QPushButton *ArchivGomb() const { return m_archivGomb; }
    QPushButton *HtmlGomb() const { return m_htmlGomb; }
    QComboBox *KolcsonAd() const { return m_ki; }
    QComboBox *KolcsonKap() const { return m_vissza; }
    QComboBox *AutoMentes() const { return m_auto; }
    QSpinBox *AutoMegtart() const { return m_megtart; }
    QCheckBox *AutoTitkos() const { return m_autoTitkos; }
    QComboBox *FoPenznem() const { return m_foPenznem; }
    QPushButton *OkGomb() const { return m_btnOK; }
    QPushButton *MegsemGomb() const { return m_btnMegsem; }

    // After "OK": the settings in memory take the dialog's values, and the settings row is written when
    // one of its controls holds another value than the row. True when the row was written.
    bool Ment();

    static const QString NincsRendszergazda;
    static const QString RosszPenznem;

    void done(int eredmeny) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void MappaValaszt(QLineEdit *mezo, const QString &cim);
    void OkKattint();
    bool SorValtozott() const;

    QSqlDatabase m_db;
    QCheckBox *m_teljes;
    QCheckBox *m_belep;
    QCheckBox *m_figyel;
    QLineEdit *m_archiv;
    QLineEdit *m_html;
    QPushButton *m_archivGomb;
    QPushButton *m_htmlGomb;
    QComboBox *m_ki;
    QComboBox *m_vissza;
    QComboBox *m_auto;
    QSpinBox *m_megtart;
    QCheckBox *m_autoTitkos;
    QComboBox *m_foPenznem;
    QPushButton *m_btnOK;
    QPushButton *m_btnMegsem;
    bool m_vanSor = false;
    bool m_eredetiBelep = false;
    int m_eredetiKi = -1, m_eredetiVissza = -1; // positions in the drop-downs
};

// "Beállítások": shows the dialog and stores what was confirmed. True when it was confirmed.
bool BeallitasSzerkeszt(QWidget *szulo = nullptr);
