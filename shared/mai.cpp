/*
 * While the stored date is valid, Ma returns it and Most pairs it with the real time of day.
 */
#include "mai.h"

#include <QTime>

namespace {
QDate &Rogzitett() {
    static QDate d;
    return d;
}
} // namespace

QDate Ma() {
    const QDate d = Rogzitett();
    return d.isValid() ? d : QDate::currentDate();
}

QDateTime Most() {
    const QDate d = Rogzitett();
    return d.isValid() ? QDateTime(d, QTime::currentTime()) : QDateTime::currentDateTime();
}

void MaiDatumBeallit(const QDate &d) {
    Rogzitett() = d;
}
