#pragma once
// Hands a mail with an optional attachment to the desktop's mail program through xdg-email, which
// opens the program's compose window so that the user can complete and send the message.
#include <QString>
#include <QStringList>
#include <functional>

// The arguments xdg-email gets: "--utf8", "--subject" and "--body" when not empty, "--attach" with the
// path when given, then the recipient's address when given. xdg-email takes no sender; the sender is the
// mail program's own account. A recipient name is not passed (xdg-email takes addresses only).
QStringList MapiLevelArgumentumok(const QString &targy, const QString &szoveg, const QString &csatolmany,
                                  const QString &cimzettCim);

// Subject, body, attachment path, sender name, sender address, recipient name, recipient address (any may
// be empty). Returns 0 when the mail was handed over; -1 when xdg-email is not found on the PATH (then a
// message tells the user, and a mailto: link with the subject, body and recipient is opened through
// KulsoMegnyit, the attachment to be added by hand); 2 when xdg-email could not be started; 3 for a
// recipient address that is no address.
int MapiLevel(const QString &targy, const QString &szoveg, const QString &csatolmany,
              const QString &feladoNev, const QString &feladoCim, const QString &cimzettNev,
              const QString &cimzettCim);

// Test seam: replaces finding and starting xdg-email. The handler gets the arguments and returns the
// result code MapiLevel returns. An empty function restores the real program.
using LevelProgramKezelo = std::function<int(const QStringList &argumentumok)>;
void LevelProgramKezeloBeallit(LevelProgramKezelo kezelo);

// The mailto: link used when xdg-email is missing.
QString MailtoLink(const QString &targy, const QString &szoveg, const QString &cimzettCim);
