#pragma once
// "Előrejelzés": every cash box's expected balance day by day for 1 to 12 months, one page per box with
// a line chart and the table of the expected movements; the day a box falls below its minimum (or below
// zero) is marked. The figures are core/elorejelzes's.
#include <QDialog>
#include <QSqlDatabase>

#include "core/elorejelzes.h"

class QCheckBox;
class QSpinBox;
class QTabWidget;

class Tfrm_Elorejelzes : public QDialog {
    Q_OBJECT
public:
    Tfrm_Elorejelzes(const QSqlDatabase &db, int alapKassza, QWidget *szulo = nullptr);
    QSpinBox *HonapMezo() const { return m_honapok; }
    QCheckBox *KeretMezo() const { return m_keretek; }
    QTabWidget *Lapok() const { return m_lapok; }
    const Elorejelzes &Adatok() const { return m_adatok; }
    void Frissit();

private:
    QWidget *Lap(const KasszaElorejelzes &k);

    QSqlDatabase m_db;
    int m_alapKassza;
    QSpinBox *m_honapok;
    QCheckBox *m_keretek;
    QTabWidget *m_lapok;
    Elorejelzes m_adatok;
};

void ElorejelzesMutat(const QSqlDatabase &db, int alapKassza, QWidget *szulo = nullptr);
