#pragma once
// The news check after start and the small news window.
#include <QDialog>
#include <functional>

#include "core/szolgaltatas.h"

class QCheckBox;
class QLabel;
class QPushButton;

class Tfrm_Hirfolyam : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Hirfolyam(const Hir &hir, QWidget *szulo = nullptr);
    int Azonosito() const { return m_azonosito; }
    QLabel *Cim() const { return m_label3; }
    QLabel *Szoveg() const { return m_label4; }
    QLabel *Link() const { return m_label1; }
    QCheckBox *TobbetNe() const { return m_checkBox1; }
    QPushButton *OkGomb() const { return m_bitBtn1; }

    void done(int eredmeny) override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void Elrendez();

    int m_azonosito;
    QLabel *m_label1, *m_label2, *m_label3, *m_label4;
    QCheckBox *m_checkBox1;
    QPushButton *m_bitBtn1;
};

// Asks the news service in the background whether there is an item newer than the last one dismissed,
// and shows it over `szulo` without blocking it. Any failure or an answer without news stays silent.
// `kesz` (optional) runs when the check ended, with the window shown or null.
void HirEllenoriz(QWidget *szulo, std::function<void(Tfrm_Hirfolyam *)> kesz = {});
