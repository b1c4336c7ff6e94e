#pragma once
// The owner's details printed at the top of the reports: name, phone and address in table `tulajdonos`.
#include <QDialog>
#include <QSqlDatabase>
#include <memory>

class QLineEdit;
class QPushButton;
class TkTabla;

class Tfrm_Tulajdonos : public QDialog {
    Q_OBJECT
public:
    // Puts the first owner row into edit state, or starts a new row when the table is empty.
    explicit Tfrm_Tulajdonos(const QSqlDatabase &db, QWidget *szulo = nullptr);
    ~Tfrm_Tulajdonos() override;

    QLineEdit *Mezo(const QString &mezo) const; // "tulajdonos", "telefon", "irsz", "varos", "cim"
    QPushButton *OkGomb() const { return m_btnOK; }
    QPushButton *MegsemGomb() const { return m_btnMegsem; }
    TkTabla *Tabla() const { return m_tabla.get(); }

    static const QString MentesiHiba; // "Hiba az adatok mentése során"

    void done(int eredmeny) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void OkKattint();

    std::unique_ptr<TkTabla> m_tabla;
    QList<QLineEdit *> m_mezok;
    QPushButton *m_btnOK;
    QPushButton *m_btnMegsem;
};

// "A program használója": shows the window and saves or discards the owner row. True when saved.
bool TulajdonosSzerkeszt(QWidget *szulo = nullptr);
