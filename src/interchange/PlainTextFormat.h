#pragma once
// Plain text: one line per item, the level as its count of leading tabs.

#include <QByteArray>

#include "interchange/ExchangeOutline.h"
#include "interchange/OpmlFormat.h"

namespace interchange {

// One line per item: a tab per level, then its text with its line breaks as spaces.
QByteArray WritePlainText(const ExchangeOutline& outline);

// Every line that is not blank is an item; a line indented deeper (spaces, or tabs to
// the next multiple of four) than the one before is its child, one indented less goes
// back to the nearest item indented as much or less. Linear in the input. Fails
// (NotText, NoItems) for input that is not UTF-8 text or holds no line.
ExchangeOutline ReadPlainText(const QByteArray& bytes, ReadError* error);

}  // namespace interchange
