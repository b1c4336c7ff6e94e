#pragma once
// Partners: the list window (a query that the search narrows and a title click re-sorts) and the
// partner edit dialog with the postcode lookup and the mail button.
#include <QHash>

#include "app/masterdata/torzslista.h"

class QToolButton;

class Tfrm_UgyfelValaszt : public TTorzsLista {
    Q_OBJECT
public:
    explicit Tfrm_UgyfelValaszt(QWidget *szulo = nullptr);
    // Gives every partner without a debt 0, opens the list in name order and positions on the key.
    void Megnyit(int kulcs);
    TkLekerdezes *Lekerdezes() { return &m_qry; }
    // Adds the button "Ügyfél nélkül" (object name btnUgyfelNelkul), which closes the picker choosing
    // no partner.
    void NelkulGombBeallit();
    QPushButton *NelkulGomb() const { return m_nelkul; }
    bool NelkulValasztva() const { return m_nelkulValasztva; }
    // Opens on "Ügyfél nélkül" instead of a partner: the button has the focus, Enter (or Space, or
    // Alt+N anywhere) chooses it, the arrow keys go to the list, typing starts a search.
    void NelkulrolIndul();

protected:
    QString KulcsMezo() const override;
    void UjSor() override;
    void SzerkesztSor() override;
    void SorTorles(int kulcs) override;
    int HivatkozasSzam(int kulcs) const override;
    void Kereses(const QString &szoveg) override;
    void CimKattintas(int oszlop) override;
    QVariant CellaAdat(int sor, int oszlop, int role) const override;
    void Nyomtatas(bool azonnal) override; // the partner list report
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Ujranyit(int kulcs);

    TkLekerdezes m_qry;
    QPushButton *m_nelkul = nullptr;
    bool m_nelkulValasztva = false;
    bool m_nelkulrolIndul = false;
};

class Tfrm_TorzsUgyfel : public TTorzsSzerkeszto {
    Q_OBJECT
public:
    explicit Tfrm_TorzsUgyfel(TkTabla *tabla, QWidget *szulo = nullptr);
    QLineEdit *Mezo(const QString &mezo) const; // the edit of a field, "tartozik" included
    QToolButton *LevelGomb() const { return m_level; }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QHash<QString, QLineEdit *> m_mezok;
    QToolButton *m_level;
};
