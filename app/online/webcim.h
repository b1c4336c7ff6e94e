#pragma once
// Opening a web address of the online services in the user's browser.
#include <QString>

class QWidget;

// Opens a link from a service in the browser (through KulsoMegnyit) when it is a web address; any
// other (file:, javascript:, a program path) is refused with a message. True when it was opened.
bool WebcimMegnyit(const QString &cim, QWidget *szulo = nullptr);
