#pragma once
// The schedule of a fixed item in its edit dialog: a checkable group ("Ütemezés") with the cash box,
// start, frequency, day rule, weekend rule, end, estimated amount and automatic posting. It reads and
// writes the fields of the template's row; the rules are core/utemezes's.
#include <QGroupBox>

#include "core/utemezes.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;
class TkTabla;

class TUtemezesPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TUtemezesPanel(QWidget *szulo = nullptr);
    // Shows the row's schedule (none: the group unchecked, starting today).
    void Betolt(const TkTabla *tabla);
    // The schedule shown (kezdet invalid when the group is unchecked).
    Utemezes Ertek() const;
    // Why it cannot be saved; empty when it can (also when there is no schedule).
    QString Hiba() const;
    // Writes the fields into the row's edit buffer (all empty without a schedule).
    void Kiir(TkTabla *tabla) const;

    QComboBox *KasszaLista() const { return m_kassza; }
    QDateEdit *KezdetMezo() const { return m_kezdet; }
    QComboBox *GyakorisagLista() const { return m_gyakorisag; }
    QSpinBox *NapSzamMezo() const { return m_napSzam; }
    QComboBox *HonapNapLista() const { return m_honapNap; }
    QComboBox *HetvegeLista() const { return m_hetvege; }
    QComboBox *VegeLista() const { return m_vegeFajta; }
    QDateEdit *VegeMezo() const { return m_vege; }
    QSpinBox *DarabMezo() const { return m_darab; }
    QCheckBox *BecsultJelolo() const { return m_becsult; }
    QCheckBox *AutomatikusJelolo() const { return m_automatikus; }

private:
    void Allapot();

    QComboBox *m_kassza;
    QDateEdit *m_kezdet;
    QComboBox *m_gyakorisag;
    QSpinBox *m_napSzam;
    QComboBox *m_honapNap;
    QComboBox *m_hetvege;
    QComboBox *m_vegeFajta;
    QDateEdit *m_vege;
    QSpinBox *m_darab;
    QCheckBox *m_becsult;
    QCheckBox *m_automatikus;
};
