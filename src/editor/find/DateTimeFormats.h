#pragma once
// The entries of the Date and Time lists: one moment written in every date (or time)
// format that a locale offers, without entries that differ only in letter case, in the
// order of a list sorted without regard to case.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace datetime {

// The short, long and narrow date formats.
QStringList DateEntries(const QDateTime& moment, const QLocale& locale);
// The long, short and narrow time formats, each as it is and without its seconds.
QStringList TimeEntries(const QDateTime& moment, const QLocale& locale);
// A time format without its seconds (and fractions of a second) and what only they
// need: the separator before them ("HH:mm:ss" -> "HH:mm") or the unit after them
// ("H時mm分ss秒" -> "H時mm分"). A format without seconds comes back unchanged.
QString WithoutSeconds(const QString& format);
// Adds text unless the list holds it already in some letter case.
void AddUnique(QStringList& list, const QString& text);
// Sorted without regard to case, as a sorted list box shows its entries.
void SortAsList(QStringList& list);

}  // namespace datetime
