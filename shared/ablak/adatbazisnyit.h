#pragma once
// The database choice dialog shown at start by both programs.
#include <QDialog>
#include <QStringList>

class QListWidget;

class Tfrm_AdatbazisNyitBDE : public QDialog {
    Q_OBJECT
public:
    Tfrm_AdatbazisNyitBDE(const QStringList &nevek, const QStringList &bejegyzesek, const QString &cim,
                          QWidget *szulo = nullptr);
    QListWidget *Lista() const { return m_lista; }
    void accept() override; // "OK": only an entry whose folder exists

private:
    QListWidget *m_lista;
    QStringList m_bejegyzesek;
};

// Position (from 0) of the chosen entry, or -1 when cancelled. With egyetKihagy and exactly one
// entry the dialog is not shown and 0 is returned (the application's behaviour; the maintenance
// tool always shows it).
int AdatbazisValaszt(const QStringList &nevek, const QStringList &bejegyzesek, const QString &cim,
                     bool egyetKihagy = true);

// The non-empty entries "ConStr1".."ConStr25" of section Adatbazis of the configuration file, in order.
QStringList AdatbazisBejegyzesek();
